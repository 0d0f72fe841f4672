# `cmake --build build --target uninstall` removes what the last whole
# `cmake --install build` put into its prefix, as install_manifest.txt lists
# it (the Debian packages are removed with apt instead).
if(TARGET uninstall)
  return()
endif()
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
