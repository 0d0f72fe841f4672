# What the install checks share, for a script run with cmake -P.
#   fresh_prefix([VAR...]): stops unless BUILD_DIR, WORK_DIR and each VAR are
#     set; empties WORK_DIR and sets `prefix` to WORK_DIR/prefix.
#   install_components(COMPONENT...): installs those components of BUILD_DIR
#     into the prefix; a failure stops the script with the install's output.
macro(fresh_prefix)
  foreach(var BUILD_DIR WORK_DIR ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${var} is not set")
    endif()
  endforeach()
  set(prefix ${WORK_DIR}/prefix)
  file(REMOVE_RECURSE ${WORK_DIR})
endmacro()

function(install_components)
  foreach(component ${ARGN})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
      --component ${component} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the install of ${component} failed (${status})\n${out}")
    endif()
  endforeach()
endfunction()
