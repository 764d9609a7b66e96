cmake_minimum_required(VERSION 3.21)
# Explores a story with `embervale --explore` and checks what it reports, then plays the
# scripts it wrote with the headless host, so every finding is shown by the real game.
#   EMBERVALE      the binary
#   CONTENT        the built content
#   FIXTURE        a fixture story (its config/ replaces the game's windows); empty: the game
#   WORK_DIR       emptied first
#   JOBS           processes for the exploration
#   EXIT_CODE      the exit code the exploration must give
#   EXPECT         'KEY=VALUE' pairs of report.json ('|'-separated); VALUE "nonempty" for a list
#                  that must hold something, "empty" for one that must not
#   EXPECT_OUTPUT  regular expressions the exploration's text must match ('|'-separated)
#   PLAY           scripts of the report to play ('|'-separated, NAME or NAME=REGEX for an output
#                  the run must print); each must pass
#   CHART          optional file of the chart's expected edges, one "FROM -> TO" a line
#   MISMATCH_SHOWN optional: mismatch-1.txt plays, and mismatch-1-resume.txt then fails in a new
#                  process on its data directory with a line matching this regular expression
#   CONTENT_CHECK_OUTPUT  optional: `--check-content` must refuse the story (exit 1) with a line
#                  matching this regular expression
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(content "${CONTENT}")
if(FIXTURE)
  set(content "${WORK_DIR}/content")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCONTENT=${CONTENT} -DFIXTURE=${FIXTURE}
    -DOUT=${content} -P ${CMAKE_CURRENT_LIST_DIR}/assemble_fixture.cmake RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot assemble the fixture ${FIXTURE}")
  endif()
endif()

if(CONTENT_CHECK_OUTPUT)
  execute_process(COMMAND "${EMBERVALE}" --check-content --resources "${content}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE checked ERROR_VARIABLE checkLog)
  if(NOT rc EQUAL 1 OR NOT "${checked}${checkLog}" MATCHES "${CONTENT_CHECK_OUTPUT}")
    message(FATAL_ERROR "--check-content exited ${rc} without '${CONTENT_CHECK_OUTPUT}':\n${checked}${checkLog}")
  endif()
endif()

set(out "${WORK_DIR}/report")
execute_process(COMMAND "${EMBERVALE}" --explore --resources "${content}" --out "${out}"
  --jobs ${JOBS}
  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE progress)
message("${text}")
if(NOT code EQUAL EXIT_CODE)
  message(FATAL_ERROR "the exploration exited ${code}, expected ${EXIT_CODE}\n${progress}")
endif()
if(NOT progress MATCHES "explore: [0-9]+ states, [0-9]+ worlds explored, frontier [0-9]+, [0-9]+ actions")
  message(FATAL_ERROR "no progress lines on stderr:\n${progress}")
endif()

file(READ "${out}/report.json" report)
string(REPLACE "|" ";" expectations "${EXPECT}")
foreach(pair ${expectations})
  string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${pair}")
  set(key "${CMAKE_MATCH_1}")
  set(wanted "${CMAKE_MATCH_2}")
  string(JSON found ERROR_VARIABLE missing GET "${report}" ${key})
  if(missing)
    message(FATAL_ERROR "report.json has no ${key}")
  endif()
  if(wanted STREQUAL "empty")
    string(JSON length LENGTH "${report}" ${key})
    if(NOT length EQUAL 0)
      string(JSON first GET "${report}" ${key} 0)
      message(FATAL_ERROR "report.json: ${key} holds ${length}, the first: ${first}")
    endif()
  elseif(wanted STREQUAL "nonempty")
    string(JSON length LENGTH "${report}" ${key})
    if(length EQUAL 0)
      message(FATAL_ERROR "report.json: ${key} is empty")
    endif()
  elseif(NOT found STREQUAL wanted)
    message(FATAL_ERROR "report.json: ${key} is '${found}', expected '${wanted}'")
  endif()
endforeach()

string(REPLACE "|" ";" patterns "${EXPECT_OUTPUT}")
foreach(pattern ${patterns})
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "the report does not match '${pattern}'")
  endif()
endforeach()

string(REPLACE "|" ";" plays "${PLAY}")
foreach(play ${plays})
  string(REGEX MATCH "^([^=]+)(=(.*))?$" ignored "${play}")
  set(script "${CMAKE_MATCH_1}")
  set(wanted "${CMAKE_MATCH_3}")
  file(REMOVE_RECURSE "${WORK_DIR}/play")
  execute_process(COMMAND "${EMBERVALE}" --headless --resources "${content}"
    --data-dir "${WORK_DIR}/play" --script "${out}/${script}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE played ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "[^\n]*${script}:[0-9]+:[^\n]*" failures "${log}")
    message(FATAL_ERROR "${script} did not play through: ${failures}")
  endif()
  if(wanted AND NOT played MATCHES "${wanted}")
    message(FATAL_ERROR "${script} printed\n${played}\nwhich does not match '${wanted}'")
  endif()
endforeach()

if(MISMATCH_SHOWN)
  file(REMOVE_RECURSE "${WORK_DIR}/mismatch")
  execute_process(COMMAND "${EMBERVALE}" --headless --resources "${content}"
    --data-dir "${WORK_DIR}/mismatch" --script "${out}/mismatch-1.txt"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mismatch-1.txt did not play through")
  endif()
  execute_process(COMMAND "${EMBERVALE}" --headless --resources "${content}"
    --data-dir "${WORK_DIR}/mismatch" --script "${out}/mismatch-1-resume.txt"
    RESULT_VARIABLE rc OUTPUT_VARIABLE played ERROR_QUIET)
  if(rc EQUAL 0 OR NOT played MATCHES "${MISMATCH_SHOWN}")
    message(FATAL_ERROR "mismatch-1-resume.txt exited ${rc}, not showing '${MISMATCH_SHOWN}':\n${played}")
  endif()
endif()

if(CHART)
  file(STRINGS "${out}/chart.dot" lines REGEX "->")
  set(edges "")
  foreach(line ${lines})
    string(REGEX REPLACE "^ *\"([^\"]+)\" -> \"([^\"]+)\";$" "\\1 -> \\2" edge "${line}")
    list(APPEND edges "${edge}")
  endforeach()
  list(SORT edges)
  file(STRINGS "${CHART}" wanted REGEX "->")
  list(SORT wanted)
  if(NOT edges STREQUAL wanted)
    string(REPLACE ";" "\n" shown "${edges}")
    message(FATAL_ERROR "the chart's edges are\n${shown}\nnot those of ${CHART}")
  endif()
endif()

# Hints: the report's table put into the content, then asked for by the script command `hint`
# (HINT_SCRIPT, checked there with expect-message) and by `embervale --hint` on the save that
# HINT_SAVE_SCRIPT leaves (its answer must match HINT_EXPECT).
if(HINT_SCRIPT)
  configure_file("${out}/hints.json" "${content}/hints.json" COPYONLY)
  file(REMOVE_RECURSE "${WORK_DIR}/hint")
  execute_process(COMMAND "${EMBERVALE}" --headless --resources "${content}"
    --data-dir "${WORK_DIR}/hint" --script "${HINT_SCRIPT}"
    RESULT_VARIABLE rc ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "[^\n]*\\.txt:[0-9]+:[^\n]*" failures "${log}")
    message(FATAL_ERROR "the hint script failed: ${failures}")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}/saved")
  execute_process(COMMAND "${EMBERVALE}" --headless --resources "${content}"
    --data-dir "${WORK_DIR}/saved" --script "${HINT_SAVE_SCRIPT}" RESULT_VARIABLE rc
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HINT_SAVE_SCRIPT} failed")
  endif()
  execute_process(COMMAND "${EMBERVALE}" --hint --resources "${content}"
    --data-dir "${WORK_DIR}/saved" RESULT_VARIABLE rc OUTPUT_VARIABLE hint ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT hint MATCHES "${HINT_EXPECT}")
    message(FATAL_ERROR "embervale --hint said '${hint}' (exit ${rc}), expected '${HINT_EXPECT}'")
  endif()
  string(REGEX MATCHALL "\n." lines "${hint}")
  if(lines)
    message(FATAL_ERROR "a hint is one step, one line; it said:\n${hint}")
  endif()
endif()
