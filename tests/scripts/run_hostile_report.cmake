cmake_minimum_required(VERSION 3.21)
# Failure reports come from other machines: --replay-report writes only inside its own fresh
# folder, copies and reads only plain files of a report, and reads none beyond its size limit.
#   EMBERVALE  the binary
#   RESOURCES  the content folder
#   WORK_DIR   emptied first; holds the reports and the folder the replays run in
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/cwd" "${WORK_DIR}/outside")
file(WRITE "${WORK_DIR}/outside/notes.txt" "the user's own notes\n")

# A report that does not recur: an assertion the content never raises.
function(make_report name recording)
  set(dir "${WORK_DIR}/${name}")
  file(MAKE_DIRECTORY "${dir}/saves/infor")
  file(WRITE "${dir}/failure.txt" "assertion: never raised by this content\n")
  file(WRITE "${dir}/recording.txt" "${recording}")
endfunction()

function(replay name out_rc out_output)
  execute_process(COMMAND "${EMBERVALE}" --replay-report "${WORK_DIR}/${name}"
    --resources "${RESOURCES}" --quiet
    WORKING_DIRECTORY "${WORK_DIR}/cwd"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_output} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_replay name rc pattern)
  replay(${name} got output)
  if(NOT got STREQUAL "${rc}" OR NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: expected exit ${rc} and '${pattern}', got ${got}:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Screenshots that leave the replay's folder are refused, and nothing is written there (an
# existing file of the same name keeps its text).
make_report(climbs "wait 1\nscreenshot ../outside/notes.txt\n")
expect_replay(climbs 0 "screenshot file inside .*'../outside/notes.txt' \\(a path that climbs out of it\\)")
make_report(absolute "wait 1\nscreenshot ${WORK_DIR}/outside/absolute.png\n")
expect_replay(absolute 0 "absolute.png' \\(an absolute path\\)")
file(READ "${WORK_DIR}/outside/notes.txt" notes)
file(GLOB written "${WORK_DIR}/outside/*" "${WORK_DIR}/*.png" "${WORK_DIR}/cwd/*")
if(NOT notes STREQUAL "the user's own notes\n" OR NOT written STREQUAL "${WORK_DIR}/outside/notes.txt")
  message(FATAL_ERROR "a replay wrote outside its folder: ${written}\n${notes}")
endif()

# A screenshot inside is kept in the replay's folder, which the replay names.
make_report(inside "wait 1\nscreenshot frames/ward.png\n")
expect_replay(inside 0 "the replay's screenshots are in ([^\n]+)")
string(REGEX MATCH "the replay's screenshots are in ([^\n]+)" line "${output}")
set(shots "${CMAKE_MATCH_1}")
if(NOT EXISTS "${shots}/frames/ward.png" OR EXISTS "${shots}/../data")
  message(FATAL_ERROR "the replay's folder ${shots} holds no screenshot, or still its saves")
endif()
file(REMOVE_RECURSE "${shots}/..")

# Links are refused: in saves/ (a folder outside) and as the recording.
make_report(linked_saves "wait 1\n")
file(CREATE_LINK "${WORK_DIR}/outside" "${WORK_DIR}/linked_saves/saves/temp" SYMBOLIC)
expect_replay(linked_saves 2 "saves/temp is a link")
make_report(linked_recording "")
file(REMOVE "${WORK_DIR}/linked_recording/recording.txt")
file(CREATE_LINK "${WORK_DIR}/outside/notes.txt" "${WORK_DIR}/linked_recording/recording.txt"
  SYMBOLIC)
expect_replay(linked_recording 2 "recording.txt is a link")

# A 1 GiB failure.txt (sparse, it costs no disk) is refused before it is read.
make_report(huge "wait 1\n")
execute_process(COMMAND truncate -s 1G "${WORK_DIR}/huge/failure.txt" RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "truncate could not make the sparse failure.txt")
endif()
expect_replay(huge 2 "failure.txt is too large \\(1073741824 bytes, at most 65536\\)")
