# Installs every component of a build into a fresh prefix that already holds
# a file of someone else's, removes the installed files with the uninstall
# script, and checks that nothing of the package is left and the other file
# is. (The files are listed from the prefix: the build's own install
# manifests are shared with the other install tests.)
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DUNINSTALL=... -P check_uninstall.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
fresh_prefix(UNINSTALL)
set(other ${prefix}/share/applications/someone-else.desktop)
file(WRITE ${other} "[Desktop Entry]\n")

install_components(runtime development designer program)
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${prefix}/*)
list(REMOVE_ITEM installed ${other})
list(LENGTH installed count)
if(count LESS 20)
  message(FATAL_ERROR "only ${count} files were installed: ${installed}")
endif()
list(JOIN installed "\n" manifest)
file(WRITE ${WORK_DIR}/install_manifest.txt "${manifest}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK_DIR}/install_manifest.txt
  -P ${UNINSTALL} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the uninstall failed (${status})")
endif()

file(GLOB_RECURSE left LIST_DIRECTORIES false ${prefix}/*)
if(NOT left STREQUAL other)
  message(FATAL_ERROR "left after the uninstall: ${left}")
endif()
file(GLOB_RECURSE own_folders LIST_DIRECTORIES true ${prefix}/*)
list(FILTER own_folders INCLUDE REGEX "/(RenderPort|librenderport[^/]*|renderport-[^/]*|polyview)$")
if(own_folders)
  message(FATAL_ERROR "the package's folders are left: ${own_folders}")
endif()

# A second run finds nothing to remove and says so without failing; without
# a manifest it fails and says why.
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK_DIR}/install_manifest.txt
  -P ${UNINSTALL} OUTPUT_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT report MATCHES "Not there: ")
  message(FATAL_ERROR "a second uninstall: ${status}\n${report}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK_DIR}/no_manifest.txt
  -P ${UNINSTALL} ERROR_VARIABLE report RESULT_VARIABLE status)
if(status EQUAL 0 OR NOT report MATCHES "nothing to uninstall")
  message(FATAL_ERROR "an uninstall without a manifest: ${status}\n${report}")
endif()
