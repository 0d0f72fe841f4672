# Installs the RenderPort package of a build into a fresh prefix; builds the
# consumer project, the README's example and the examples/ program against
# that prefix alone and runs them, each on an X screen of its own.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DRUN_ON_DISPLAY=... -DREADME=... -DEXAMPLES=...
#         [-DGENERATOR=...] -P build_and_run.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR WORK_DIR RUN_ON_DISPLAY README EXAMPLES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component RenderPort)

# Only what a user needs is installed: the binding's own interface is not.
foreach(header renderport/RenderPort.h classlib/Forms.h classlib/Printers.h
    classlib/Exceptions.h platform/winapi.h)
  if(NOT EXISTS ${prefix}/include/${header})
    message(FATAL_ERROR "${header} is not installed")
  endif()
endforeach()
foreach(header platform/platform.h platform/backend.h classlib/DesignIntf.h)
  if(EXISTS ${prefix}/include/${header})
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

# The examples/ program, built as a user builds it: it saves a BMP file, prints
# a PDF file and catches the output errors by name.
build_against_prefix(${EXAMPLES} ${WORK_DIR}/examples-build)
run(${RUN_ON_DISPLAY} ${EXAMPLES}/check_snapshot.sh ${WORK_DIR}/examples-build/renderport_snapshot
    ${WORK_DIR}/examples-out)
