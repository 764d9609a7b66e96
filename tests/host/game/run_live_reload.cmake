# Plays a script on a game watching a copy of the content sources, with a copy of the assembled
# content as the folder it reads, and checks the run's verdict, its log and its pictures.
#   EMBERVALE      the binary
#   SOURCES        the content sources (the repository's Resources/)
#   RESOURCES      the assembled content
#   WORK_DIR       emptied, then holds sources/, content/, data/ and the screenshots
#   SCRIPT         the script
#   WATCH          "sources" (default) or "content": the folder given to --watch
#   INFOR          optional game information file copied to data/infor/infor.txt beforehand
#   EXPECT_OUTPUT  regular expressions the output must match (a |-list)
#   DIFFERENT      pairs "A:B" of screenshots that must differ (a |-list)
string(REPLACE "|" ";" EXPECT_OUTPUT "${EXPECT_OUTPUT}")
string(REPLACE "|" ";" DIFFERENT "${DIFFERENT}")
if(NOT WATCH)
  set(WATCH sources)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SOURCES}/" DESTINATION "${WORK_DIR}/sources")
file(COPY "${RESOURCES}/" DESTINATION "${WORK_DIR}/content")
if(INFOR)
  configure_file("${INFOR}" "${WORK_DIR}/data/infor/infor.txt" COPYONLY)
endif()

execute_process(COMMAND "${EMBERVALE}" --headless --script "${SCRIPT}"
    --resources "${WORK_DIR}/content" --watch "${WORK_DIR}/${WATCH}" --data-dir "${WORK_DIR}/data"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
set(output "${out}${err}")

set(problems "")
if(NOT rc EQUAL 0)
  string(APPEND problems "exit code ${rc}, expected 0\n")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
  if(NOT output MATCHES "${pattern}")
    string(APPEND problems "output does not match '${pattern}'\n")
  endif()
endforeach()
foreach(pair IN LISTS DIFFERENT)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 first)
  list(GET pair 1 second)
  foreach(shot ${first} ${second})
    if(NOT EXISTS "${WORK_DIR}/${shot}")
      string(APPEND problems "no screenshot ${shot}\n")
    endif()
  endforeach()
  if(EXISTS "${WORK_DIR}/${first}" AND EXISTS "${WORK_DIR}/${second}")
    file(SHA256 "${WORK_DIR}/${first}" one)
    file(SHA256 "${WORK_DIR}/${second}" two)
    if(one STREQUAL two)
      string(APPEND problems "${first} and ${second} show the same picture\n")
    endif()
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}--- output ---\n${output}")
endif()
