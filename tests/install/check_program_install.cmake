# Installs the program of a build into a fresh prefix and checks that it comes
# with what puts it in a desktop's menu: the desktop entry and the icon it
# names, in the hicolor theme at 16 to 256 pixels; and with AppStream
# metainfo that appstreamcli accepts.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_program_install.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
fresh_prefix()
install_components(program runtime)

# The installed program loads the panel's shared libraries from the prefix it
# was installed into, wherever that is.
file(GLOB runtime_libraries ${prefix}/lib*/librenderport*.so*)
if(runtime_libraries)
  execute_process(COMMAND ldd ${prefix}/bin/polyview OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
  string(REGEX MATCHALL "librenderport[-a-z]*\\.so[.0-9]* => [^ ]+" renderport_loaded "${loaded}")
  list(LENGTH renderport_loaded count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 4)
    message(FATAL_ERROR "polyview does not load the four panel libraries:\n${loaded}")
  endif()
  foreach(line IN LISTS renderport_loaded)
    if(NOT line MATCHES "=> ${prefix}/")
      message(FATAL_ERROR "polyview loads a panel library from outside the prefix: ${line}")
    endif()
  endforeach()
endif()

set(entry ${prefix}/share/applications/polyview.desktop)
foreach(file ${prefix}/bin/polyview ${entry})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS ${entry} lines)
foreach(expected "Type=Application" "Name=POLYVIEW" "Exec=polyview" "Icon=polyview")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "the desktop entry lacks ${expected}")
  endif()
endforeach()

# A PNG's header holds its width and height as 32-bit numbers from byte 16.
foreach(size 16:00000010 32:00000020 48:00000030 64:00000040 128:00000080 256:00000100)
  string(REPLACE ":" ";" size ${size})
  list(GET size 0 side)
  list(GET size 1 hex)
  set(icon ${prefix}/share/icons/hicolor/${side}x${side}/apps/polyview.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "not installed: ${icon}")
  endif()
  file(READ ${icon} signature LIMIT 8 HEX)
  file(READ ${icon} dimensions OFFSET 16 LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${hex}${hex}")
    message(FATAL_ERROR "${icon} is not a ${side}x${side} PNG (${signature}, ${dimensions})")
  endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry} RESULT_VARIABLE status
    OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT status EQUAL 0 OR NOT report STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${report}")
  endif()
else()
  message(STATUS "desktop-file-validate not found: the entry's keys were checked only")
endif()

set(metainfo ${prefix}/share/metainfo/org.polyview.polyview.metainfo.xml)
if(NOT EXISTS ${metainfo})
  message(FATAL_ERROR "not installed: ${metainfo}")
endif()
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${report}")
endif()
file(READ ${metainfo} metadata)
foreach(expected "<launchable type=\"desktop-id\">polyview.desktop</launchable>"
    "<binary>polyview</binary>")
  string(FIND "${metadata}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo lacks ${expected}")
  endif()
endforeach()
