cmake_minimum_required(VERSION 3.21)
# Records a scripted headless session with --record, then replays the recording headless at
# each of the given window sizes: every replay must pass (its final expectations hold) and
# print the same `state` as the recorded session did.
#   EMBERVALE     the binary
#   RESOURCES     the content folder
#   WORK_DIR      emptied first
#   SCRIPT        the session's script; with UNTIL, only its lines before "#@checkpoint UNTIL"
#   UNTIL         optional checkpoint name
#   RECORD_SIZE   the window size of the recorded session
#   REPLAY_SIZES  the window sizes to replay at ('|'-separated)
#   MATCHES       regular expressions that lines of the recording must also match, one line
#                 each ('|'-separated)
string(REPLACE "|" ";" replay_sizes "${REPLAY_SIZES}")
string(REPLACE "|" ";" matches "${MATCHES}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

file(STRINGS "${SCRIPT}" lines)
if(UNTIL)
  list(FIND lines "#@checkpoint ${UNTIL}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} has no checkpoint ${UNTIL}")
  endif()
  list(SUBLIST lines 0 ${at} lines)
endif()
list(APPEND lines "state")
list(JOIN lines "\n" text)
file(WRITE "${WORK_DIR}/session.txt" "${text}\n")

# Runs a script headless; the last `state` line of its output (a JSON object, members in name
# order) goes to out_state.
function(run_headless name script size out_state)
  execute_process(COMMAND "${EMBERVALE}" --headless --script "${script}" --size "${size}"
    --data-dir "${WORK_DIR}/${name}-data" --resources "${RESOURCES}" ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 250)
  if(NOT rc STREQUAL "0")
    string(REGEX MATCHALL "[^\n]*\\.txt:[0-9]+:[^\n]*" failures "${err}")
    message(FATAL_ERROR "${name} at ${size} ended with ${rc}: ${failures}")
  endif()
  string(REGEX MATCHALL "{\"bag\"[^\n]*\"base\"[^\n]*" states "${out}")
  list(LENGTH states count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${name} at ${size} printed no state:\n${out}")
  endif()
  list(GET states -1 state)
  set(${out_state} "${state}" PARENT_SCOPE)
endfunction()

run_headless(recorded "${WORK_DIR}/session.txt" "${RECORD_SIZE}" recorded_state
  --record "${WORK_DIR}/recording.txt")

# The recording is raw touches and times: none of the script's higher commands remain.
file(READ "${WORK_DIR}/recording.txt" recording)
foreach(part "# window ${RECORD_SIZE}, content [0-9a-f]+\n" "\ndown [-0-9.]+ [-0-9.]+\n"
             "\nexpect-window [0-9]+\n" "\nexpect-used-masks [0-9]+\n")
  if(NOT recording MATCHES "${part}")
    message(FATAL_ERROR "the recording does not match '${part}':\n${recording}")
  endif()
endforeach()
file(STRINGS "${WORK_DIR}/recording.txt" recorded_lines)
foreach(pattern IN LISTS matches)
  set(found FALSE)
  foreach(line IN LISTS recorded_lines)
    if(line MATCHES "${pattern}")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "no line of the recording matches '${pattern}':\n${recording}")
  endif()
endforeach()
if(recording MATCHES "\n(tap|tap-hotspot|tap-prop|use-item|close-pop|drag-item)[ \n]")
  message(FATAL_ERROR "the recording holds a high-level command:\n${recording}")
endif()

file(WRITE "${WORK_DIR}/replay.txt" "${recording}state\n")
foreach(size IN LISTS replay_sizes)
  run_headless("replay-${size}" "${WORK_DIR}/replay.txt" "${size}" replayed_state)
  if(NOT replayed_state STREQUAL recorded_state)
    message(FATAL_ERROR "the replay at ${size} ends in another state:\n"
      "recorded: ${recorded_state}\nreplayed: ${replayed_state}")
  endif()
endforeach()
