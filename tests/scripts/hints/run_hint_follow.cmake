cmake_minimum_required(VERSION 3.21)
# Follows the hints to the ending from states random play reached. For each seed: the monkey
# plays that seed for some events on a fresh data directory and stops part way (the game saves
# as it quits), then a new process resumes that save and takes only the hinted steps
# (`follow-hint`), and must stand at the ending having taken at most LIMIT of them.
#   EMBERVALE  the binary        RESOURCES  the content folder
#   WORK_DIR   emptied first     SEEDS      the monkey seeds, '|'-separated
#   EVENTS     the monkey's events for each seed in turn, '|'-separated (repeated when shorter)
#   LIMIT      the most hinted steps a run may take
#   LINES      the `follow-hint` lines each run has (walking to a step takes lines too)
#   INFOR      optional game information file for every odd seed's data directory (a language)
#   WALKTHROUGH, CHECKPOINTS  optional: every third seed's monkey starts from a save of the
#              walkthrough played up to one of these checkpoints ('|'-separated, in turn), so
#              random play reaches deep into the story too
string(REPLACE "|" ";" seeds "${SEEDS}")
string(REPLACE "|" ";" events "${EVENTS}")
list(LENGTH events event_count)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

string(REPEAT "follow-hint\n" ${LINES} follow_lines)
file(WRITE "${WORK_DIR}/follow.txt"
  "# Only the hinted steps, from a resumed game, to the ending.\nwait 12\nsettle\n"
  "${follow_lines}expect-window 1000009\nexpect-hints-followed ${LIMIT}\n")

string(REPLACE "|" ";" checkpoints "${CHECKPOINTS}")
list(LENGTH checkpoints checkpoint_count)
if(WALKTHROUGH)
  file(READ "${WALKTHROUGH}" walk)
endif()

set(index 0)
set(reached 0)
set(failed "")
foreach(seed IN LISTS seeds)
  math(EXPR pick "${index} % ${event_count}")
  list(GET events ${pick} count)
  set(data "${WORK_DIR}/data-${seed}")
  math(EXPR odd "${seed} % 2")
  if(INFOR AND odd)
    file(MAKE_DIRECTORY "${data}/infor")
    configure_file("${INFOR}" "${data}/infor/infor.txt" COPYONLY)
  endif()
  math(EXPR third "${index} % 3")
  set(from "")
  if(checkpoint_count GREATER 0 AND third EQUAL 2)
    math(EXPR which "(${index} / 3) % ${checkpoint_count}")
    list(GET checkpoints ${which} checkpoint)
    string(FIND "${walk}" "#@checkpoint ${checkpoint}\n" cut)
    if(cut LESS 0)
      message(FATAL_ERROR "${WALKTHROUGH} has no checkpoint ${checkpoint}")
    endif()
    string(SUBSTRING "${walk}" 0 ${cut} prefix)
    file(WRITE "${WORK_DIR}/to-${checkpoint}.txt" "${prefix}background\nquit\n")
    execute_process(
      COMMAND "${EMBERVALE}" --headless --renderer null --resources "${RESOURCES}"
              --data-dir "${data}" --script "${WORK_DIR}/to-${checkpoint}.txt"
      RESULT_VARIABLE walked OUTPUT_QUIET ERROR_QUIET)
    if(NOT walked EQUAL 0)
      message(FATAL_ERROR "the walkthrough up to ${checkpoint} did not play (${walked})")
    endif()
    set(from " from the walkthrough's ${checkpoint}")
  endif()
  execute_process(
    COMMAND "${EMBERVALE}" --headless --renderer null --resources "${RESOURCES}"
            --data-dir "${data}" --monkey ${seed} --events ${count}
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE played OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT played EQUAL 0)
    string(APPEND failed "  seed ${seed}: the monkey's ${count} events failed (${played})\n")
  else()
    execute_process(
      COMMAND "${EMBERVALE}" --headless --renderer null --resources "${RESOURCES}"
              --data-dir "${data}" --script "${WORK_DIR}/follow.txt"
      WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE verdict OUTPUT_VARIABLE out
      ERROR_VARIABLE err)
    if(verdict EQUAL 0)
      math(EXPR reached "${reached} + 1")
    else()
      string(REGEX MATCH "follow.txt:[0-9]+: [^\n]*" why "${out}\n${err}")
      string(APPEND failed "  seed ${seed} after ${count} events${from}: ${why}\n")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()
message(STATUS "hints followed to the ending from ${reached} of ${index} states random play reached")
if(failed)
  message(FATAL_ERROR "hints did not lead to the ending from:\n${failed}")
endif()
