# Packs EXE with the texts from SOURCE into the zip ZIP, staged in the folder STAGE.
# README.txt holds the README's parts that a Windows user needs, in this order: the opening
# paragraph, the paragraph on the window, and the sections named below; a part that is missing
# stops the build, so that a renamed heading cannot leave the zip without it.
set(sections "On Windows" "Where its files live" "Licence")

file(READ ${SOURCE}/README.md readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
set(text "")

# The title and the first paragraph.
if(NOT readme MATCHES "^(# [^\n]+\n\n[^\n]+(\n[^\n]+)*)\n\n")
  message(FATAL_ERROR "README.md: no title and opening paragraph")
endif()
string(APPEND text "${CMAKE_MATCH_1}\n\n")
if(NOT readme MATCHES "\n(In the window:[^\n]*(\n[^\n]+)*)\n")
  message(FATAL_ERROR "README.md: no paragraph \"In the window: ...\"")
endif()
string(APPEND text "${CMAKE_MATCH_1}\n\n")
foreach(section IN LISTS sections)
  string(FIND "${readme}" "\n## ${section}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md: no section \"## ${section}\"")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(SUBSTRING "${rest}" 3 -1 after_heading)
  string(FIND "${after_heading}" "\n## " end)
  if(NOT end EQUAL -1)
    math(EXPR end "${end} + 4")
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  string(STRIP "${rest}" rest)
  string(APPEND text "${rest}\n\n")
endforeach()
string(STRIP "${text}" text)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
function(write_crlf name content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${STAGE}/${name} "${content}")
endfunction()
write_crlf(README.txt "${text}\n")
file(READ ${SOURCE}/LICENSE license)
write_crlf(LICENSE.txt "${license}")
file(READ ${SOURCE}/THIRD-PARTY.md notices)
write_crlf(THIRD-PARTY.txt "${notices}")
file(COPY_FILE ${EXE} ${STAGE}/Murivane.exe)

get_filename_component(folder ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(REMOVE ${ZIP})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip
          Murivane.exe README.txt LICENSE.txt THIRD-PARTY.txt
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
