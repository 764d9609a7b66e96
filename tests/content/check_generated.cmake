# The committed content is what make_content.py writes: the generator is run into a scratch
# folder and every file it writes must stand, byte for byte, under Resources/.
#   cmake -DPYTHON=... -DGENERATOR=.../make_content.py -DRESOURCES=.../Resources -DOUT=... -P
foreach(var PYTHON GENERATOR RESOURCES OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${PYTHON}" -B "${GENERATOR}" "${OUT}" RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_content.py failed (${status}):\n${output}${errors}")
endif()

file(GLOB_RECURSE generated RELATIVE "${OUT}" "${OUT}/*")
if(NOT generated)
  message(FATAL_ERROR "make_content.py wrote nothing under ${OUT}")
endif()
set(stale "")
foreach(file ${generated})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${file}"
    "${RESOURCES}/${file}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
if(stale)
  list(JOIN stale "\n  " listed)
  message(FATAL_ERROR "not as make_content.py writes them (run it and commit):\n  ${listed}")
endif()
list(LENGTH generated count)
message(STATUS "the ${count} generated files are committed as written")
