# Installs the RenderPort package of a build into a fresh prefix; builds the
# consumer project, the README's example and the examples/ program against
# that prefix alone, compiles the consumer's program with what pkg-config says
# of renderport.pc, and runs them, each on an X screen of its own.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DRUN_ON_DISPLAY=... -DREADME=... -DEXAMPLES=...
#         [-DGENERATOR=...] -P build_and_run.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../install/fresh_prefix.cmake)
fresh_prefix(RUN_ON_DISPLAY README EXAMPLES)
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(build ${WORK_DIR}/build)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

# The runtime and development packages' files, without the Designer plugin.
install_components(runtime development)

# Only what a user needs is installed, in the package's own folder: the
# binding's own interface is not.
file(GLOB include_entries RELATIVE ${prefix}/include ${prefix}/include/*)
if(NOT include_entries STREQUAL "RenderPort")
  message(FATAL_ERROR "include/ holds ${include_entries}, not the RenderPort folder alone")
endif()
foreach(header renderport/RenderPort.h renderport/Version.h classlib/Forms.h classlib/Printers.h
    classlib/Exceptions.h platform/winapi.h)
  if(NOT EXISTS ${prefix}/include/RenderPort/${header})
    message(FATAL_ERROR "${header} is not installed")
  endif()
endforeach()
foreach(header platform/platform.h platform/backend.h classlib/DesignIntf.h)
  if(EXISTS ${prefix}/include/RenderPort/${header})
    message(FATAL_ERROR "the internal header ${header} is installed")
  endif()
endforeach()

# Configures and builds a project against the prefix, and checks that the
# package came from there.
function(build_against_prefix source build)
  run(${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DCMAKE_CXX_COMPILER=${CONSUMER_CXX_COMPILER}
      "-DCMAKE_CXX_FLAGS=${CONSUMER_CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_LINKER_FLAGS}")
  file(STRINGS ${build}/CMakeCache.txt found REGEX "^RenderPort_DIR:")
  string(FIND "${found}" "${prefix}/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package was not found in the prefix: ${found}")
  endif()
  run(${CMAKE_COMMAND} --build ${build})
endfunction()

get_filename_component(source ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)

# The package's components answer as they are installed: the Designer
# component only once the plugin is.
function(check_components designer)
  set(components_build ${WORK_DIR}/components-${designer})
  run(${CMAKE_COMMAND} -S ${source}/components -B ${components_build} -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DEXPECT_DESIGNER=${designer} -DEXPECT_PREFIX=${prefix})
endfunction()
check_components(OFF)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component designer)
check_components(ON)

build_against_prefix(${source} ${build})
run(${RUN_ON_DISPLAY} ${build}/consumer)
run(${RUN_ON_DISPLAY} ${build}/consumer_form)

# The README's example as a reader copies it: its CMake block is the whole
# CMakeLists.txt of a new project, its first C++ block that project's main.cpp.
file(READ ${README} readme)
set(readme_source ${WORK_DIR}/readme-example)
foreach(block cmake:CMakeLists.txt cpp:main.cpp)
  string(REPLACE ":" ";" block ${block})
  list(GET block 0 language)
  list(GET block 1 file)
  if(NOT readme MATCHES "\n```${language}\n([^`]*)```")
    message(FATAL_ERROR "the README has no ${language} block")
  endif()
  file(WRITE ${readme_source}/${file} "${CMAKE_MATCH_1}")
endforeach()
build_against_prefix(${readme_source} ${WORK_DIR}/readme-example-build)
run(${RUN_ON_DISPLAY} ${source}/show_readme_example.sh ${WORK_DIR}/readme-example-build/myapp
    ${WORK_DIR}/readme-example-screen)

# The examples/ programs, built as a user builds them: one saves a BMP file,
# prints a PDF file and catches the output errors by name; one draws with a
# core-profile context through Qt's GL classes.
build_against_prefix(${EXAMPLES} ${WORK_DIR}/examples-build)
run(${RUN_ON_DISPLAY} ${EXAMPLES}/check_snapshot.sh ${WORK_DIR}/examples-build/renderport_snapshot
    ${WORK_DIR}/examples-out)
run(${RUN_ON_DISPLAY} ${EXAMPLES}/check_modern_mesh.sh
    ${WORK_DIR}/examples-build/renderport_modern_mesh ${WORK_DIR}/modern-mesh-out)

# The consumer's program once more, built without CMake from what pkg-config
# says of the installed renderport.pc alone. Qt 6 needs C++17, which some
# compilers (clang 14) do not default to; a plain-make user names it.
file(GLOB_RECURSE pc_file ${prefix}/renderport.pc)
if(NOT pc_file)
  message(FATAL_ERROR "renderport.pc is not installed")
endif()
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
find_program(PKG_CONFIG_EXECUTABLE pkg-config REQUIRED)
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --cflags --libs renderport
  OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs renderport failed (${status})")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CONSUMER_CXX_FLAGS} ${CONSUMER_LINKER_FLAGS}")
# The libraries are outside the loader's path: the program records where they are.
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --variable=libdir renderport
  OUTPUT_VARIABLE pc_libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
run(${CONSUMER_CXX_COMPILER} ${cxx_flags} -std=c++17 -Wall -Wextra -Wpedantic ${source}/main.cpp
    -o ${WORK_DIR}/pkg-config-consumer ${pc_flags} -Wl,-rpath,${pc_libdir})
run(${RUN_ON_DISPLAY} ${WORK_DIR}/pkg-config-consumer)
