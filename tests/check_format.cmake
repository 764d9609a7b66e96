# Fails when a C++ source of the tree differs from what the repository's .clang-format makes
# of it. Run by CTest: cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P check_format.cmake
set(sources "")
foreach(dir engine Classes host android tools tests bench)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "/build/")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources}
  RESULT_VARIABLE rc ERROR_VARIABLE problems)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "not formatted (run clang-format -i on these files):\n${problems}")
endif()
