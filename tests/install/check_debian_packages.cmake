# Makes the Debian packages of a build with cpack into a fresh folder and
# checks them with dpkg-deb: the four packages and their control fields, what
# each holds (no file in two of them), the libraries' names and SONAMEs, and
# the Designer plugin in Qt's plugin folder. Installs nothing.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DLIBDIR=... -DPLUGIN_DIR=... -DSOVERSION=...
#         -DVERSION=... -P check_debian_packages.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake)
fresh_prefix(LIBDIR PLUGIN_DIR SOVERSION VERSION)  # the packages are made in WORK_DIR itself

function(run output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}${err}")
  endif()
  set(${output} "${out}" PARENT_SCOPE)
endfunction()
function(fail)
  list(JOIN ARGN "" text)
  message(FATAL_ERROR "${text}")
endfunction()

find_program(CPACK cpack HINTS ${CMAKE_COMMAND}/.. REQUIRED)
run(ignored ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})

set(runtime librenderport${SOVERSION})
set(packages ${runtime} librenderport-dev renderport-designer-plugin polyview)
set(lib usr/${LIBDIR})
set(plugin usr/${PLUGIN_DIR}/librenderport_designer.so)
set(libraries renderport renderport-classlib renderport-platform renderport-glyphs)

file(GLOB debs RELATIVE ${WORK_DIR} ${WORK_DIR}/*.deb)
list(SORT debs)
list(JOIN debs ", " debs_text)
list(LENGTH debs count)
if(NOT count EQUAL 4)
  list(JOIN packages ", " packages_text)
  fail("cpack made ${debs_text}, not the packages ${packages_text}")
endif()

# package | section | what Depends must name | files it must hold (comma-separated)
set(cases
  "${runtime}|libs|libc6, libqt6widgets6, libfreetype6, libfontconfig1|"
  "librenderport-dev|libdevel|${runtime} (= ${VERSION}-1), qt6-base-dev, libgl-dev, libglu1-mesa-dev, libwayland-dev|"
  "renderport-designer-plugin|devel|${runtime} (= ${VERSION}-1), libqt6designer6|${plugin}"
  "polyview|graphics|${runtime} (= ${VERSION}-1), libqt6widgets6|usr/bin/polyview,\
usr/share/applications/polyview.desktop,usr/share/metainfo/org.polyview.polyview.metainfo.xml,\
usr/share/icons/hicolor/48x48/apps/polyview.png")
foreach(library IN LISTS libraries)
  string(APPEND cases ";${runtime}|||${lib}/lib${library}.so.${SOVERSION},${lib}/lib${library}.so.${VERSION}")
  string(APPEND cases ";librenderport-dev|||${lib}/lib${library}.so")
endforeach()
list(APPEND cases "librenderport-dev|||usr/include/RenderPort/renderport/RenderPort.h,\
usr/include/RenderPort/renderport/Version.h,usr/include/RenderPort/classlib/Forms.h,\
usr/include/RenderPort/platform/winapi.h,${lib}/cmake/RenderPort/RenderPortConfig.cmake,\
${lib}/cmake/RenderPort/RenderPortConfigVersion.cmake,\
${lib}/cmake/RenderPort/RenderPortTargets.cmake,${lib}/pkgconfig/renderport.pc")

set(all_files "")
foreach(package IN LISTS packages)
  file(GLOB deb ${WORK_DIR}/${package}_${VERSION}-1_*.deb)
  if(NOT deb)
    fail("no package ${package} among ${debs_text}")
  endif()
  set(deb_${package} ${deb})
  run(fields dpkg-deb --field ${deb})
  foreach(field Package Version Architecture Maintainer Section Description)
    if(NOT fields MATCHES "(^|\n)${field}: [^\n]+")
      fail("${package} has no ${field} field:\n${fields}")
    endif()
  endforeach()
  if(NOT fields MATCHES "\nMaintainer: The POLYVIEW developers <[^>@]+@[^>]+>")
    fail("${package}'s Maintainer is not the project:\n${fields}")
  endif()
  # A summary line and an extended description of at least two lines.
  if(NOT fields MATCHES "\nDescription: [^\n]+\n [^\n]+\n [^\n]+")
    fail("${package} has no extended description:\n${fields}")
  endif()
  set(fields_${package} "${fields}")

  run(listing dpkg-deb --contents ${deb})
  string(REGEX MATCHALL "\\./[^\n]*" entries "${listing}")
  set(files "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE " -> .*" "" entry "${entry}")
    string(REGEX REPLACE "^\\./" "" entry "${entry}")
    if(entry MATCHES "/$" OR entry STREQUAL "")
      continue()
    endif()
    if(entry IN_LIST all_files)
      fail("${entry} is in two packages (the second: ${package})")
    endif()
    list(APPEND files ${entry})
    list(APPEND all_files ${entry})
    # Only project-prefixed names in the library folder.
    if(entry MATCHES "^usr/lib/([^/]+/)?lib[^/]*\\.(so|a)" AND NOT entry MATCHES "/librenderport[-.]")
      fail("${package} puts a library of a generic name into the library folder: ${entry}")
    endif()
  endforeach()
  if(NOT "usr/share/doc/${package}/copyright" IN_LIST files)
    fail("${package} has no usr/share/doc/${package}/copyright")
  endif()
  set(files_${package} ${files})
endforeach()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 package)
  list(GET case 1 section)
  list(GET case 2 depends)
  list(GET case 3 wanted)
  if(section AND NOT fields_${package} MATCHES "\nSection: ${section}\n")
    fail("${package} is not in the section ${section}:\n${fields_${package}}")
  endif()
  string(REPLACE ", " ";" depends "${depends}")
  foreach(dependency IN LISTS depends)
    string(REGEX MATCH "\nDepends: [^\n]*" line "${fields_${package}}")
    string(FIND "${line}" "${dependency}" at)
    if(at EQUAL -1)
      fail("${package} does not depend on ${dependency}:${line}")
    endif()
  endforeach()
  string(REPLACE "," ";" wanted "${wanted}")
  foreach(file IN LISTS wanted)
    if(NOT file IN_LIST files_${package})
      list(JOIN files_${package} "\n  " held)
      fail("${package} lacks ${file}; it holds:\n  ${held}")
    endif()
  endforeach()
endforeach()

# The runtime package records its SONAMEs for packages built against it, and
# each library file has the SONAME its link names point at.
run(shlibs dpkg-deb --info ${deb_${runtime}} shlibs)
set(unpacked ${WORK_DIR}/unpacked)
run(ignored dpkg-deb --extract ${deb_${runtime}} ${unpacked})
foreach(library IN LISTS libraries)
  if(NOT shlibs MATCHES "(^|\n)lib${library} ${SOVERSION} ${runtime} ")
    fail("the shlibs file lacks lib${library}:\n${shlibs}")
  endif()
  run(dynamic readelf --dynamic ${unpacked}/${lib}/lib${library}.so.${VERSION})
  if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${SOVERSION}\\]")
    fail("lib${library}.so.${VERSION} has not the SONAME lib${library}.so.${SOVERSION}:\n${dynamic}")
  endif()
endforeach()
