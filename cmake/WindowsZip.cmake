# dist/tarrowin-VERSION-windows.zip: in its folder tarrowin-VERSION, bin/tarrowin-build.exe and
# beside it, by the rule the tool finds its kit with, lib/tarrowin (the Windows programs and
# resources/; the previews are Linux programs and stay out), the publisher's guide and
# examples/lumenwick.
#   cmake -DKIT_DIR= -DTOOL= -DGUIDE= -DEXAMPLE= -DVERSION= -DOUTPUT_DIR= -P WindowsZip.cmake
foreach(input KIT_DIR TOOL GUIDE EXAMPLE VERSION OUTPUT_DIR)
  if(NOT ${input})
    message(FATAL_ERROR "WindowsZip.cmake needs -D${input}")
  endif()
endforeach()
if(NOT EXISTS ${TOOL})
  message(FATAL_ERROR "no ${TOOL}: the Windows zip needs the cross compiler's build of tarrowin-build")
endif()
set(name tarrowin-${VERSION})
set(staging ${OUTPUT_DIR}/.${name}-windows)
file(REMOVE_RECURSE ${staging})
set(top ${staging}/${name})
file(COPY ${TOOL} DESTINATION ${top}/bin)
file(GLOB programs ${KIT_DIR}/*.exe)
file(COPY ${programs} ${KIT_DIR}/resources DESTINATION ${top}/lib/tarrowin)
# Notepad and every editor on Windows read the guide with Windows' line ends.
file(READ ${GUIDE} guide)
string(REPLACE "\n" "\r\n" guide "${guide}")
file(WRITE ${top}/publishers-guide.txt "${guide}")
file(COPY ${EXAMPLE} DESTINATION ${top}/examples)
set(zip ${OUTPUT_DIR}/${name}-windows.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
  WORKING_DIRECTORY ${staging} RESULT_VARIABLE status)
file(REMOVE_RECURSE ${staging})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${zip}")
endif()
message(STATUS "Wrote ${zip}")
