# Installs the program of a build into a fresh prefix and checks that it comes
# with what puts it in a desktop's menu: the desktop entry and the 32x32 icon
# it names, in the hicolor theme.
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
set(icon ${prefix}/share/icons/hicolor/32x32/apps/polyview.png)
foreach(file ${prefix}/bin/polyview ${entry} ${icon})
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
file(READ ${icon} signature LIMIT 8 HEX)
file(READ ${icon} size OFFSET 16 LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000002000000020")
  message(FATAL_ERROR "the icon is not a 32x32 PNG (${signature}, ${size})")
endif()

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
