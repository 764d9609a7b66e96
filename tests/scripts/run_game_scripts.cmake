cmake_minimum_required(VERSION 3.21)
# Runs the embervale binary headless on a sequence of scripts, one new process each, all on one
# fresh data directory, so a later run resumes what an earlier one saved.
#   EMBERVALE      the binary
#   RESOURCES      the content folder
#   WORK_DIR       emptied first; holds the data directory and the assembled scripts
#   RUNS           the runs, separated by '|'; a run is one or more pieces joined by '+', put
#                  together into one script. A piece is a file, or FILE<NAME (its lines before
#                  the marker "#@checkpoint NAME") or FILE>NAME (its launch prelude, up to
#                  "#@started", then its lines after that checkpoint).
#   INFOR          optional game information file copied to data/infor/infor.txt beforehand
#   EXPECT_OUTPUT  regular expressions the last run's output must match ('|'-separated)
#   EXTRA_ARGS     optional host options for every run ('|'-separated)
#   CUT            optional damage done to saved files between runs ('|'-separated): RUN:PATH:BYTES
#                  cuts the file PATH of the data directory to its first BYTES bytes after run
#                  RUN (0 leaves it empty), as a crash or a full disk may leave it
#   SHOTS_DIR      optional: emptied of pictures first, the runs' working directory (so the
#                  scripts' relative screenshot names land there), and after the runs given an
#                  index.html showing every PNG in it
#   SIZE           optional window size (WxH) of every run
string(REPLACE "|" ";" runs "${RUNS}")
string(REPLACE "|" ";" expected "${EXPECT_OUTPUT}")
string(REPLACE "|" ";" extra_args "${EXTRA_ARGS}")
string(REPLACE "|" ";" cuts "${CUT}")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/data")
if(INFOR)
  file(MAKE_DIRECTORY "${WORK_DIR}/data/infor")
  configure_file("${INFOR}" "${WORK_DIR}/data/infor/infor.txt" COPYONLY)
endif()

# The lines of a piece, as one text.
function(piece_text piece out)
  if(piece MATCHES "^(.*)([<>])([A-Za-z0-9_-]+)$")
    set(file "${CMAKE_MATCH_1}")
    set(side "${CMAKE_MATCH_2}")
    set(mark "#@checkpoint ${CMAKE_MATCH_3}")
  else()
    set(file "${piece}")
    set(side "")
  endif()
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no script ${file}")
  endif()
  file(STRINGS "${file}" lines ENCODING UTF-8)
  if(side STREQUAL "")
    list(JOIN lines "\n" text)
    set(${out} "${text}\n" PARENT_SCOPE)
    return()
  endif()
  list(FIND lines "${mark}" at)
  list(FIND lines "#@started" started)
  if(at EQUAL -1 OR started EQUAL -1)
    message(FATAL_ERROR "${file} has no '${mark}' or no '#@started' marker")
  endif()
  if(side STREQUAL "<")
    list(SUBLIST lines 0 ${at} kept)
  else()
    list(SUBLIST lines 0 ${started} kept)
    math(EXPR after "${at} + 1")
    list(SUBLIST lines ${after} -1 rest)
    list(APPEND kept ${rest})
  endif()
  list(JOIN kept "\n" text)
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()

set(run_dir "${WORK_DIR}")
set(size_option "")
if(SIZE)
  set(size_option --size "${SIZE}")
endif()
if(SHOTS_DIR)
  file(GLOB old_shots "${SHOTS_DIR}/*.png" "${SHOTS_DIR}/index.html")
  if(old_shots)
    file(REMOVE ${old_shots})
  endif()
  file(MAKE_DIRECTORY "${SHOTS_DIR}")
  set(run_dir "${SHOTS_DIR}")
endif()

set(index 0)
foreach(run IN LISTS runs)
  math(EXPR index "${index} + 1")
  string(REPLACE "+" ";" pieces "${run}")
  set(script "")
  foreach(piece IN LISTS pieces)
    piece_text("${piece}" text)
    string(APPEND script "${text}")
  endforeach()
  set(path "${WORK_DIR}/run${index}.txt")
  file(WRITE "${path}" "${script}")
  execute_process(COMMAND "${EMBERVALE}" --headless ${size_option} --script "${path}"
    --data-dir "${WORK_DIR}/data" --resources "${RESOURCES}" ${extra_args}
    WORKING_DIRECTORY "${run_dir}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
  set(output "${out}${err}")
  if(NOT rc STREQUAL "0")
    string(REGEX MATCHALL "[^\n]*run${index}\\.txt:[0-9]+:[^\n]*" failures "${output}")
    message(FATAL_ERROR "run ${index} (${run}) ended with ${rc}: ${failures}\n"
      "--- output tail ---\n${output}")
  endif()
  foreach(cut IN LISTS cuts)
    if(NOT cut MATCHES "^([0-9]+):([^:]+):([0-9]+)$")
      message(FATAL_ERROR "CUT '${cut}' is not RUN:PATH:BYTES")
    endif()
    if(CMAKE_MATCH_1 EQUAL index)
      set(cut_path "${WORK_DIR}/data/${CMAKE_MATCH_2}")
      set(cut_bytes "${CMAKE_MATCH_3}")
      if(NOT EXISTS "${cut_path}")
        message(FATAL_ERROR "CUT: run ${index} left no ${cut_path}")
      endif()
      set(kept "")
      if(cut_bytes GREATER 0)
        file(READ "${cut_path}" kept LIMIT ${cut_bytes})
      endif()
      file(WRITE "${cut_path}" "${kept}")
    endif()
  endforeach()
endforeach()

foreach(pattern IN LISTS expected)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the last run's output does not match '${pattern}'\n${output}")
  endif()
endforeach()

if(SHOTS_DIR)
  file(GLOB shots RELATIVE "${SHOTS_DIR}" "${SHOTS_DIR}/*.png")
  if(NOT shots)
    message(FATAL_ERROR "no screenshots in ${SHOTS_DIR}")
  endif()
  list(SORT shots)
  set(shown_size "${SIZE}")
  if(NOT shown_size)
    set(shown_size "1024x768")
  endif()
  string(CONCAT html "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Embervale windows</title>\n"
    "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;"
    "margin:8px}img{width:320px;border:1px solid #666}</style></head><body>\n"
    "<h1>Embervale: every window at ${shown_size}, in story order</h1>\n")
  # "02-ward-3-pillow-lifted.png" is shown second, captioned "ward 3 pillow lifted".
  foreach(shot IN LISTS shots)
    string(REGEX REPLACE "\\.png$" "" caption "${shot}")
    string(REGEX REPLACE "^[0-9]+-" "" caption "${caption}")
    string(REPLACE "-" " " caption "${caption}")
    string(APPEND html "<figure><a href=\"${shot}\"><img src=\"${shot}\" alt=\"${caption}\"></a>"
      "<figcaption>${caption}</figcaption></figure>\n")
  endforeach()
  string(APPEND html "</body></html>\n")
  file(WRITE "${SHOTS_DIR}/index.html" "${html}")
endif()
