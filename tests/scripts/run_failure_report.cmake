cmake_minimum_required(VERSION 3.21)
# A planted assertion (content whose pillow leads to a window that does not exist) in a
# recorded session writes a failure report, and --replay-report reproduces it.
#   EMBERVALE  the binary
#   RESOURCES  the good content folder
#   WORK_DIR   emptied first; holds the planted content, the home folder and the scripts
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The fixture: the good content with one dangling target.
file(COPY "${RESOURCES}/" DESTINATION "${WORK_DIR}/planted")
set(window "${WORK_DIR}/planted/config/window_start.txt")
file(READ "${window}" text)
string(REPLACE "\"gWindTag\": 1100002," "\"gWindTag\": 1199999," planted "${text}")
if(planted STREQUAL text)
  message(FATAL_ERROR "the fixture found no pillow target to plant in ${window}")
endif()
file(WRITE "${window}" "${planted}")

# The default data folder of a home inside the work folder: the report must not show it.
set(home "${WORK_DIR}/home")
set(data "${home}/.local/share/embervale")
set(env ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME "HOME=${home}")
file(WRITE "${WORK_DIR}/play.txt" "wait 12\ntap 177 288\nwait 1\n")

function(run_host out_rc out_output)
  execute_process(COMMAND ${env} "${EMBERVALE}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_output} "${out}${err}" PARENT_SCOPE)
endfunction()

# A first session leaves saves behind; the second, recorded, starts from them. The first saves
# nothing as it plays, so the second starts in the ward too and meets the planted pillow.
run_host(rc output --headless --script "${WORK_DIR}/play.txt" --resources "${WORK_DIR}/planted"
  --no-autosave)
file(COPY "${data}/infor" "${data}/temp" DESTINATION "${WORK_DIR}/saves-before")
file(GLOB_RECURSE saves_before RELATIVE "${WORK_DIR}/saves-before" "${WORK_DIR}/saves-before/*")
if(NOT saves_before)
  message(FATAL_ERROR "the first session left no saves in ${data}")
endif()
run_host(rc output --headless --script "${WORK_DIR}/play.txt" --resources "${WORK_DIR}/planted"
  --record "${WORK_DIR}/recording.txt")

file(GLOB reports LIST_DIRECTORIES true "${data}/reports/*")
list(LENGTH reports count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one report in ${data}/reports, found ${count}\n${output}")
endif()
set(report "${reports}")

# What is in it: the recording, the log, what failed, the README and the saves as they were
# when the session began; nothing else.
file(GLOB_RECURSE files RELATIVE "${report}" "${report}/*")
list(SORT files)
set(expected README.txt failure.txt log.txt recording.txt)
foreach(save IN LISTS saves_before)
  list(APPEND expected "saves/${save}")
endforeach()
list(SORT expected)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the report holds\n  ${files}\nexpected\n  ${expected}")
endif()
foreach(save IN LISTS saves_before)
  file(SHA256 "${WORK_DIR}/saves-before/${save}" before)
  file(SHA256 "${report}/saves/${save}" kept)
  if(NOT before STREQUAL kept)
    message(FATAL_ERROR "the report's ${save} is not the one the session began with")
  endif()
endforeach()
file(READ "${report}/failure.txt" failure)
if(NOT failure MATCHES "^assertion: .*buildGameWindData")
  message(FATAL_ERROR "failure.txt names another failure: ${failure}")
endif()
file(READ "${report}/README.txt" readme)
if(NOT readme MATCHES "embervale --replay-report")
  message(FATAL_ERROR "the README does not say how to replay:\n${readme}")
endif()
file(READ "${report}/log.txt" log)
if(NOT log MATCHES "<data>/infor/infor.txt")
  message(FATAL_ERROR "the log does not name the data folder as <data>:\n${log}")
endif()
# No path of the machine: the work folder holds the home, the data folder and the content.
foreach(file IN LISTS files)
  file(READ "${report}/${file}" content)
  string(FIND "${content}" "${WORK_DIR}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the report's ${file} shows the path ${WORK_DIR}")
  endif()
endforeach()

# The replay reproduces it on the planted content, and not on the good content.
run_host(rc output --replay-report "${report}" --resources "${WORK_DIR}/planted")
if(NOT rc STREQUAL "1" OR NOT output MATCHES "the failure recurred")
  message(FATAL_ERROR "the replay on the planted content ended with ${rc}:\n${output}")
endif()
run_host(rc output --replay-report "${report}" --resources "${RESOURCES}")
if(NOT rc STREQUAL "0" OR NOT output MATCHES "the failure did not recur")
  message(FATAL_ERROR "the replay on the good content ended with ${rc}:\n${output}")
endif()
run_host(rc output --replay-report "${WORK_DIR}/no-such-report")
if(NOT rc STREQUAL "2" OR NOT output MATCHES "no report folder")
  message(FATAL_ERROR "a missing report ended with ${rc}:\n${output}")
endif()
