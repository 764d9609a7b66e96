# Runs the embervale binary on a script in a fresh working directory and checks its verdict.
#   EMBERVALE       the binary
#   WORK_DIR        emptied, then the working directory (relative screenshot names land here)
#   SCRIPT          the script (may be empty to test the command line alone)
#   EXTRA_ARGS      more arguments (a ;-list)
#   EXPECT_EXIT     the exit code
#   EXPECT_OUTPUT   regular expressions the combined output must match (a ;-list)
#   REJECT_OUTPUT   regular expressions it must not match (a ;-list)
#   EXPECT_PNGS     files (relative to WORK_DIR) that must be non-empty PNG pictures
#   UNSET_ENV       environment variables removed for the run (a ;-list), e.g. DISPLAY
#   EXPECT_ABSENT   paths (relative to WORK_DIR) the run must not have created
# Lists arrive with '|' in place of ';' (a ';' would split the -D argument).
foreach(var EXPECT_OUTPUT REJECT_OUTPUT EXPECT_PNGS EXTRA_ARGS UNSET_ENV EXPECT_ABSENT)
  string(REPLACE "|" ";" ${var} "${${var}}")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(args --headless --data-dir "${WORK_DIR}/data")
if(SCRIPT)
  list(APPEND args --script "${SCRIPT}")
endif()
if(EXTRA_ARGS)
  # Extra arguments replace the defaults entirely when they start with "--only".
  list(GET EXTRA_ARGS 0 first)
  if(first STREQUAL "--only")
    list(REMOVE_AT EXTRA_ARGS 0)
    set(args ${EXTRA_ARGS})
  else()
    list(APPEND args ${EXTRA_ARGS})
  endif()
endif()

set(unset "")
foreach(name IN LISTS UNSET_ENV)
  list(APPEND unset "--unset=${name}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${unset} "${EMBERVALE}" ${args}
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
set(output "${out}${err}")

set(problems "")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  string(APPEND problems "exit code ${rc}, expected ${EXPECT_EXIT}\n")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
  if(NOT output MATCHES "${pattern}")
    string(APPEND problems "output does not match '${pattern}'\n")
  endif()
endforeach()
foreach(pattern IN LISTS REJECT_OUTPUT)
  if(output MATCHES "${pattern}")
    string(APPEND problems "output matches '${pattern}', which it must not\n")
  endif()
endforeach()
foreach(png IN LISTS EXPECT_PNGS)
  set(path "${WORK_DIR}/${png}")
  if(NOT EXISTS "${path}")
    string(APPEND problems "no picture at ${path}\n")
    continue()
  endif()
  file(SIZE "${path}" size)
  file(READ "${path}" signature LIMIT 8 HEX)
  if(size EQUAL 0 OR NOT signature STREQUAL "89504e470d0a1a0a")
    string(APPEND problems "${path} is not a PNG picture (size ${size})\n")
  endif()
endforeach()
foreach(path IN LISTS EXPECT_ABSENT)
  if(EXISTS "${WORK_DIR}/${path}")
    string(APPEND problems "the run created ${WORK_DIR}/${path}\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "embervale ${args}\n${problems}--- output ---\n${output}")
endif()
