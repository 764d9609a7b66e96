# Builds the content tree of a fixture story: the built content (pictures, sounds, props,
# strings, shipped settings) with the fixture's window files in place of the game's.
# -DCONTENT=built content -DFIXTURE=fixture dir -DOUT=content tree to make
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/config")
foreach(dir normal sounds infor temp fonts)
  if(EXISTS "${CONTENT}/${dir}")
    file(CREATE_LINK "${CONTENT}/${dir}" "${OUT}/${dir}" SYMBOLIC)
  endif()
endforeach()
foreach(file props.txt strings.txt)
  file(COPY "${CONTENT}/config/${file}" DESTINATION "${OUT}/config")
endforeach()
# What the story's explorer may find, and what its ending needs, when the fixture says.
if(EXISTS "${FIXTURE}/explorer-allow.txt")
  file(COPY "${FIXTURE}/explorer-allow.txt" DESTINATION "${OUT}")
endif()
file(GLOB windows "${FIXTURE}/config/*.txt")
file(COPY ${windows} DESTINATION "${OUT}/config")
