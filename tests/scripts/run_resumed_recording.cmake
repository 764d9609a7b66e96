# A session resumed from a save is recorded, then replayed headless in a fresh data folder (one
# named with --data-dir, and a temporary one when none is named): the recording carries the
# saves it started from, so both replays reach the recorded end. A replay into a folder that
# holds a game already is refused, and that game is left alone.
#   EMBERVALE, RESOURCES, WORK_DIR
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(play name data expect_exit)
  execute_process(COMMAND "${EMBERVALE}" --headless --quiet --resources "${RESOURCES}"
    --script "${WORK_DIR}/${name}.txt" ${data} ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 250)
  if(NOT rc STREQUAL "${expect_exit}")
    message(FATAL_ERROR "${name}: exit ${rc}, expected ${expect_exit}:\n${out}\n${err}")
  endif()
  set(last_error "${err}" PARENT_SCOPE)
endfunction()

# The first session wears a mask and goes home (a save); the second resumes there, is
# recorded, and walks to the hall.
file(WRITE "${WORK_DIR}/first.txt" "wait 12\ntap-hotspot 2000003\ntap-prop Props_Mask\nclose-pop\n"
  "use-item Props_Mask\nexpect-used-masks 1\nmenu home\nexpect-main-menu\n")
file(WRITE "${WORK_DIR}/resumed.txt" "wait 12\nexpect-window 1000003\nexpect-used-masks 1\n"
  "tap-hotspot 2000002\nexpect-window 1000004\n")
play(first "--data-dir;${WORK_DIR}/played" 0)
play(resumed "--data-dir;${WORK_DIR}/played" 0 --record "${WORK_DIR}/recording.txt")

file(READ "${WORK_DIR}/recording.txt" recording)
foreach(part "\n#@save temp/recover.txt [A-Za-z0-9+/=]+\n" "\nexpect-used-masks 1\n"
             "\nexpect-window 1000004\n")
  if(NOT recording MATCHES "${part}")
    message(FATAL_ERROR "the recording does not match '${part}':\n${recording}")
  endif()
endforeach()

file(COPY "${WORK_DIR}/recording.txt" DESTINATION "${WORK_DIR}/replays")
file(RENAME "${WORK_DIR}/replays/recording.txt" "${WORK_DIR}/replay.txt")
play(replay "--data-dir;${WORK_DIR}/fresh" 0)
play(replay "" 0)
# Into the played folder, which holds a game: refused, nothing written.
file(READ "${WORK_DIR}/played/temp/recover.txt" before)
play(replay "--data-dir;${WORK_DIR}/played" 2)
if(NOT last_error MATCHES "holds a game already")
  message(FATAL_ERROR "the refusal does not say why: ${last_error}")
endif()
file(READ "${WORK_DIR}/played/temp/recover.txt" after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the refused replay changed the folder's save")
endif()
