# One library per source folder, the same way in every folder:
#
#   polyview_library(<target> [ALIAS <name>] [FILE_NAME <name>] [QT] [FORMS]
#                    [EXCLUDE <regex>] [PUBLIC <libraries>...] [PRIVATE <libraries>...])
#
# FILE_NAME marks a library of the installed package: it is shared (static
# with BUILD_SHARED_LIBS=OFF), its file is lib<name>.so with the package's
# SONAME, and it finds the package's other libraries beside itself once
# installed. A library without it belongs to the program alone and is static.
#
# Its sources are the .cpp files under src/ (a feature may have a folder of
# its own there), with the headers and forms beside them and the public
# headers under include/ listed too, so that Qt's code generators see them.
# include/ is what users include, src/ the folder's own. QT runs moc on
# the Q_OBJECT classes. FORMS is a folder of Qt Designer forms without an
# include/: uic and rcc (resources/*.qrc) run as well, and src/ with the
# generated form classes is what users include. EXCLUDE drops the sources
# whose path matches (a program's main).
function(polyview_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;FORMS" "ALIAS;FILE_NAME;EXCLUDE" "PUBLIC;PRIVATE")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.h ${dir}/src/*.ui)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/include/*/*.h)
  list(APPEND sources ${headers})
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(arg_FORMS)
    file(GLOB resources CONFIGURE_DEPENDS ${dir}/resources/*.qrc)
    list(APPEND sources ${resources})
  endif()
  if(arg_FILE_NAME)
    add_library(${target} ${sources})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_FILE_NAME}
      VERSION ${PROJECT_VERSION} SOVERSION ${POLYVIEW_SOVERSION}
      INSTALL_RPATH "$ORIGIN")
  else()
    add_library(${target} STATIC ${sources})
  endif()
  if(arg_ALIAS)
    add_library(${arg_ALIAS} ALIAS ${target})
  endif()
  if(arg_QT OR arg_FORMS)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  if(arg_FORMS)
    set_target_properties(${target} PROPERTIES AUTOUIC ON AUTORCC ON
      # The generated code needs no library built first.
      AUTOGEN_ORIGIN_DEPENDS OFF)
    target_include_directories(${target} PUBLIC ${dir}/src
      ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  else()
    target_include_directories(${target}
      PUBLIC $<BUILD_INTERFACE:${dir}/include>
      PRIVATE ${dir}/src)
  endif()
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()
