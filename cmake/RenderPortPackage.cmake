# What `cmake --install` puts into a prefix, in four components (each one of
# the Debian packages cmake/RenderPortDebian.cmake makes):
# - runtime: the panel's shared libraries (librenderport, librenderport-classlib,
#   librenderport-platform, librenderport-glyphs);
# - development: the headers a user of the panel includes, the libraries' link
#   names (or the static libraries), the package config, so that
#   find_package(RenderPort) gives RenderPort::RenderPort with its
#   dependencies, and renderport.pc for builds that use pkg-config;
# - designer: the Qt Designer plugin (designer/CMakeLists.txt);
# - program: POLYVIEW with its desktop entry, AppStream metainfo and icons.
if(NOT TARGET renderport OR NOT TARGET classlib OR NOT TARGET platform OR NOT TARGET glyphs)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(RENDERPORT_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/RenderPort)

# The installed headers are C++17 (the libraries themselves are built as
# C++20): a consumer that sets no standard gets at least that.
foreach(library renderport classlib platform)
  target_compile_features(${library} PUBLIC cxx_std_17)
endforeach()

# Installed as RenderPort::RenderPort, RenderPort::classlib, RenderPort::platform,
# RenderPort::glyphs.
set_target_properties(renderport PROPERTIES EXPORT_NAME RenderPort)
# The headers go into one folder of the package's own, <prefix>/include/RenderPort,
# which is the installed targets' include folder: a user's include lines
# ("renderport/RenderPort.h", "classlib/Forms.h") are those of the source tree.
set(RENDERPORT_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/RenderPort)
install(TARGETS renderport classlib platform glyphs EXPORT RenderPortTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${RENDERPORT_INCLUDE_DIR})

# The panel's header and what it includes, the application object that binds
# the panel to Qt's X connection, the message boxes (to redirect the panel's
# failure messages), the canvas, the printer object (to choose a printer or a
# PDF file for PrintRenderPort) and the exceptions the output services raise,
# with the binding's header and the glyph engine's font records it includes.
# The binding's own interface (platform.h, backend.h), the rest of the class
# library and the glyph engine's other headers stay inside.
install(FILES ${PROJECT_SOURCE_DIR}/renderport/include/renderport/RenderPort.h
    ${PROJECT_BINARY_DIR}/renderport/include/renderport/Version.h
  DESTINATION ${RENDERPORT_INCLUDE_DIR}/renderport COMPONENT development)
install(FILES
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Bitmaps.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Controls.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Dialogs.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Exceptions.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/ExtCtrls.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Forms.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Graphics.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/Printers.h
    ${PROJECT_SOURCE_DIR}/classlib/include/classlib/System.h
  DESTINATION ${RENDERPORT_INCLUDE_DIR}/classlib COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/platform/include/platform/winapi.h
  DESTINATION ${RENDERPORT_INCLUDE_DIR}/platform COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/glyphs/include/glyphs/font_records.h
  DESTINATION ${RENDERPORT_INCLUDE_DIR}/glyphs COMPONENT development)

install(EXPORT RenderPortTargets NAMESPACE RenderPort::
  DESTINATION ${RENDERPORT_CONFIG_DIR} COMPONENT development)
# The config knows where the Designer plugin goes, to answer for the
# component Designer.
if(DEFINED RENDERPORT_DESIGNER_PLUGIN_DIR)
  set(RENDERPORT_DESIGNER_PLUGIN ${RENDERPORT_DESIGNER_PLUGIN_DIR}/${CMAKE_SHARED_MODULE_PREFIX})
  string(APPEND RENDERPORT_DESIGNER_PLUGIN renderport_designer${CMAKE_SHARED_MODULE_SUFFIX})
else()
  set(RENDERPORT_DESIGNER_PLUGIN "")
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/RenderPortConfig.cmake.in
  ${PROJECT_BINARY_DIR}/RenderPortConfig.cmake
  INSTALL_DESTINATION ${RENDERPORT_CONFIG_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RenderPortConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/RenderPortConfig.cmake
  ${PROJECT_BINARY_DIR}/RenderPortConfigVersion.cmake
  DESTINATION ${RENDERPORT_CONFIG_DIR} COMPONENT development)

# The prefix is found from the .pc file's own folder, so the file stays right
# wherever `cmake --install --prefix` puts it.
file(RELATIVE_PATH RENDERPORT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
# The installed headers need Qt alone and a user's program calls OpenGL and
# GLU; what else the libraries use is only needed to link them statically.
set(RENDERPORT_PC_REQUIRES "Qt6Widgets Qt6PrintSupport gl glu")
set(RENDERPORT_PC_PRIVATE 
    "glx egl x11 x11-xcb xcb fontconfig freetype2 wayland-client wayland-egl")
if(NOT BUILD_SHARED_LIBS)
  string(APPEND RENDERPORT_PC_REQUIRES " ${RENDERPORT_PC_PRIVATE}")
  set(RENDERPORT_PC_PRIVATE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/renderport.pc.in ${PROJECT_BINARY_DIR}/renderport.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/renderport.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The program appears in a desktop's menu with its icon, and in software
# centres through its AppStream metainfo.
if(TARGET polyview)
  install(FILES ${PROJECT_SOURCE_DIR}/app/resources/polyview.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
  install(FILES ${PROJECT_SOURCE_DIR}/app/resources/org.polyview.polyview.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
  # The icon at the hicolor theme's sizes (app/resources/make_hicolor_icons.py).
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/app/resources/hicolor/${size}x${size}/polyview.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT program)
  endforeach()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/RenderPortUninstall.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/RenderPortDebian.cmake)
