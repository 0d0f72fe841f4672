# Runs Doxygen with the docs target's configuration into a folder of its own
# and fails on any warning, naming them.
#   cmake -DDOXYGEN=... -DDOXYFILE=... -DWORK_DIR=... -P check_docs.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var DOXYGEN DOXYFILE WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(READ ${DOXYFILE} configuration)
file(WRITE ${WORK_DIR}/Doxyfile "${configuration}
OUTPUT_DIRECTORY = ${WORK_DIR}
WARN_LOGFILE = ${WORK_DIR}/warnings.log
")
execute_process(COMMAND ${DOXYGEN} ${WORK_DIR}/Doxyfile RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "doxygen failed (${status}):\n${output}")
endif()
file(READ ${WORK_DIR}/warnings.log warnings)
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "Doxygen warnings:\n${warnings}")
endif()
foreach(page index.html classTRenderPort.html classcls_1_1TCustomPanel.html
    classcls_1_1TFont.html classcls_1_1TPrinter.html)
  if(NOT EXISTS ${WORK_DIR}/html/${page})
    message(FATAL_ERROR "the reference has no ${page}")
  endif()
endforeach()
