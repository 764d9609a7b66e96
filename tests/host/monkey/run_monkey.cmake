cmake_minimum_required(VERSION 3.21)
# Runs the monkey on seeds FIRST_SEED, FIRST_SEED+1, ... (each on a fresh data directory) until
# EVENTS events have run in all. Fails on the first run that fails, showing its output; the
# failing run's script is left in WORK_DIR.
#   EMBERVALE  the binary      RESOURCES  the content folder
#   WORK_DIR   emptied first   FIRST_SEED, EVENTS  as above
#   MAX_SEEDS  optional: give up after that many seeds (default 200)
set(max_seeds 200)
if(MAX_SEEDS)
  set(max_seeds ${MAX_SEEDS})
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(done 0)
set(seed ${FIRST_SEED})
set(runs 0)
while(done LESS EVENTS)
  if(runs GREATER_EQUAL max_seeds)
    message(FATAL_ERROR "${runs} seeds ran only ${done} of ${EVENTS} events")
  endif()
  math(EXPR left "${EVENTS} - ${done}")
  execute_process(
    COMMAND "${EMBERVALE}" --headless --renderer null --resources "${RESOURCES}"
            --data-dir "${WORK_DIR}/data-${seed}" --monkey ${seed} --events ${left}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE verdict OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "monkey: seed [0-9]+[^\n]*" summary "${out}")
  if(NOT verdict EQUAL 0)
    string(REGEX MATCHALL "monkey: [^\n]*" reasons "${err}")
    string(REPLACE ";" "\n" reasons "${reasons}")
    message(FATAL_ERROR "monkey seed ${seed} exited ${verdict}\n${reasons}")
  endif()
  if(summary MATCHES "after ([0-9]+) events")
    math(EXPR done "${done} + ${CMAKE_MATCH_1}")
  elseif(summary MATCHES ": ([0-9]+) events, every check held")
    math(EXPR done "${done} + ${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "monkey seed ${seed}: no summary in its output:\n${out}")
  endif()
  message(STATUS "${summary}")
  file(REMOVE_RECURSE "${WORK_DIR}/data-${seed}")
  math(EXPR seed "${seed} + 1")
  math(EXPR runs "${runs} + 1")
endwhile()
message(STATUS "monkey: ${done} events over ${runs} seeds from ${FIRST_SEED}, every check held")
