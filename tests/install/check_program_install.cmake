# Installs the program of a build into a fresh prefix and checks that it comes
# with what puts it in a desktop's menu: the desktop entry and the icon it
# names, in the hicolor theme at 16 to 256 pixels.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_program_install.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  --component Unspecified RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the install failed (${status})")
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
