# Debian packages of the install components (cmake/RenderPortPackage.cmake):
#   cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr && cmake --build build
#   cd build && cpack -G DEB
# makes librenderport<soversion> (the shared libraries), librenderport-dev
# (headers, CMake package, pkg-config file), renderport-designer-plugin (into
# Qt's plugin folder) and polyview (the program). The packages' dependencies
# on system libraries come from dpkg-shlibdeps; those between them, and what
# the development files need to be used, are stated here. Each description's
# first line is the package's summary.
set(POLYVIEW_PACKAGE_MAINTAINER "The POLYVIEW developers <developers@polyview.invalid>"
  CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_PACKAGE_NAME renderport)
set(CPACK_PACKAGE_VENDOR "The POLYVIEW developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${POLYVIEW_PACKAGE_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${POLYVIEW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps finds the package's own libraries in the build tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/renderport
  ${PROJECT_BINARY_DIR}/classlib ${PROJECT_BINARY_DIR}/platform ${PROJECT_BINARY_DIR}/glyphs)

set(renderport_packages development)
set(development_depends "")
if(BUILD_SHARED_LIBS)
  list(PREPEND renderport_packages runtime)
  set(development_depends runtime)
endif()
if(TARGET renderport_designer)
  list(APPEND renderport_packages designer)
endif()
if(TARGET polyview)
  list(APPEND renderport_packages program)
endif()
set(CPACK_COMPONENTS_ALL ${renderport_packages})

# The runtime package is named for the SONAME, as Debian's libraries are.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME librenderport${POLYVIEW_SOVERSION})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "TRenderPort, a Qt panel that binds OpenGL to its window
The TRenderPort panel is a Qt widget that chooses a pixel format from its
properties, creates its OpenGL context with its window and calls its owner's
callbacks with the context current. It draws outline and bitmap text as
display lists, loads BMP textures, prints and saves its picture. It binds
through GLX on X11 and through EGL on Wayland.
This package holds the shared libraries.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME librenderport-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# What the CMake package and renderport.pc look for.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev, libgl-dev, libegl-dev, \
libglu1-mesa-dev, libx11-dev, libx11-xcb-dev, libxcb1-dev, libwayland-dev, libfontconfig-dev, \
libfreetype-dev, pkg-config")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS ${development_depends})
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "TRenderPort, a Qt panel that binds OpenGL to its window (development files)
The TRenderPort panel is a Qt widget that binds OpenGL to its window and
offers outline and bitmap text, BMP textures, printing and saving.
This package holds the headers, the CMake package (find_package(RenderPort))
and the pkg-config file (renderport).")

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME renderport-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_RECOMMENDS designer-qt6)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_ENHANCES designer-qt6)
set(CPACK_COMPONENT_DESIGNER_DEPENDS ${development_depends})
set(CPACK_DEBIAN_DESIGNER_DESCRIPTION "TRenderPort panel for Qt Designer
Puts the TRenderPort OpenGL panel into Qt Designer's widget box, on the page
OpenGL_Qx, with its properties in the property editor and its events as
signals.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME polyview)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
# The faces the forms name; Qt's Wayland platform for Wayland desktops.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS
  "fonts-liberation2, fonts-urw-base35, fonts-dejavu-core, qt6-wayland")
set(CPACK_COMPONENT_PROGRAM_DEPENDS ${development_depends})
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "MDI demonstration of the TRenderPort OpenGL panel
POLYVIEW opens scene windows that each show a lit sphere, optionally with a
half-transparent earth texture, the extruded 3D text POLYVIEW and a line of
raster text. Controls choose the render mode, lighting, shading, colours and
scale; dragging turns the scene.")

# Each package carries the licence as Debian expects it.
foreach(component IN LISTS renderport_packages)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
    RENAME copyright COMPONENT ${component})
endforeach()

include(CPack)
