# Helpers shared by every folder's CMakeLists.txt.

set(KOVRA_PG_DIR ${CMAKE_BINARY_DIR}/pg CACHE PATH "Where the private PostgreSQL cluster of the tests lives")

# Layers. KOVRA_LAYERS (top-level CMakeLists.txt) lists the folders bottom-up;
# a folder uses only the folders before it. Each module and support library
# publishes its headers through an include root of its own, under the build
# tree, holding only its folder's path ("platform/db/Query.h"). A target thus
# sees exactly the headers of what it links, transitively, and an include of a
# module it does not link does not compile.

# The index in KOVRA_LAYERS of the folder being configured, which must be listed.
function(_kovra_layer out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(FIND KOVRA_LAYERS "${folder}" index)
  if(index LESS 0)
    message(FATAL_ERROR "${folder} is not in the layer list KOVRA_LAYERS of the top-level CMakeLists.txt")
  endif()
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# Writes the include root of <target>: one forwarding header per header, at the
# header's path from the source root (a generated header takes the path of the
# folder that generates it), and adds the root to the target's include path.
function(_kovra_publish_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(forwards)
  set(includes)
  foreach(header ${ARGN})
    get_filename_component(header ${header} ABSOLUTE)
    get_filename_component(name ${header} NAME)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
    string(FIND "${header}" "${CMAKE_BINARY_DIR}/" in_build)
    if(path MATCHES "^\\.\\./" OR in_build EQUAL 0)
      set(path ${folder}/${name})
    endif()
    file(CONFIGURE OUTPUT ${root}/${path} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND forwards ${root}/${path})
    list(APPEND includes ${path})
  endforeach()
  # A header removed from the target loses its forwarding header.
  file(GLOB_RECURSE present ${root}/*)
  foreach(file ${present})
    if(NOT file IN_LIST forwards)
      file(REMOVE ${file})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
  kovra_check_headers(${target} INCLUDES ${includes} LIBS ${target})
endfunction()

# kovra_check_headers(<target> INCLUDES <header>... [LIBS ...])
# Every header compiles on its own. For each header (as an include names it)
# the build compiles a file holding only that include, with the include paths
# and definitions of LIBS: the object library <target>_headers, part of the
# default build. A header is checked once, by the first target that names it.
function(kovra_check_headers target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  set(units)
  foreach(include ${ARG_INCLUDES})
    get_property(checked GLOBAL PROPERTY KOVRA_CHECKED_HEADERS)
    if(include IN_LIST checked)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY KOVRA_CHECKED_HEADERS ${include})
    get_filename_component(name ${include} NAME_WE)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers/${name}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${include}\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  if(units)
    add_library(${target}_headers OBJECT ${units})
    set_target_properties(${target}_headers PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target}_headers PRIVATE ${ARG_LIBS})
  endif()
endfunction()

# kovra_module(<name> [SOURCES ...] [LIBS ...])
# A static library, compiled position-independent so that it can go into the
# plug-in. A module is its folder, which must be in KOVRA_LAYERS: every .h and
# .cpp file of the folder (not of its subfolders) belongs to it; SOURCES adds
# only generated files. LIBS may name only modules of layers below its own.
function(kovra_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _kovra_layer(layer)
  foreach(lib ${ARG_LIBS})
    if(lib MATCHES "^kovra_")
      get_property(below GLOBAL PROPERTY KOVRA_LAYER_OF_${lib})
      if(below STREQUAL "" OR NOT below LESS layer)
        list(GET KOVRA_LAYERS ${layer} folder)
        message(FATAL_ERROR "${name} (${folder}) links ${lib}, which is not a module of a layer below ${folder}")
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY KOVRA_LAYER_OF_${name} ${layer})

  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${own} ${ARG_SOURCES})
  # No STB_GNU_UNIQUE symbols: the dynamic linker exports them whatever the
  # plug-in's version script says, and a library holding one can never be
  # unloaded by its host.
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set(headers ${own} ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  _kovra_publish_headers(${name} PUBLIC ${headers})
endfunction()

# kovra_support_library(<name> SOURCES ... [LIBS ...])
# A library the tests or benchmarks share (fixtures, loopback servers): static
# when it has .cpp files, else header-only. Its headers are included by their
# path from the source root ("tests/support/TestDatabase.h"), like a module's.
function(kovra_support_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(headers ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(cpps ${ARG_SOURCES})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    set(scope INTERFACE)
  endif()
  target_link_libraries(${name} ${scope} ${ARG_LIBS})
  _kovra_publish_headers(${name} ${scope} ${headers})
endfunction()

# kovra_test(<name> SOURCES ... [LIBS ...] [DATABASE] [TIMEOUT s] [LABELS ...])
# A QtTest executable run by CTest, headless. DATABASE tests need the private
# PostgreSQL cluster; they get its location in KOVRA_PG_DIR and create a fresh
# database of their own from the template.
# CTest labels (README, "Other things"): DATABASE tests carry "database";
# LABELS adds "gui" (builds and drives windows), "e2e" (the built plug-in in a
# host) or "layers"; a test that is neither "database" nor "e2e" carries
# "unit", the fast loop.
function(kovra_test name)
  cmake_parse_arguments(ARG "DATABASE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  # The suite's own headers (generated ones are checked with their generator's module).
  set(headers)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    string(FIND "${source}" "${CMAKE_BINARY_DIR}/" in_build)
    if(source MATCHES "\\.h$" AND NOT in_build EQUAL 0)
      list(APPEND headers ${source})
    endif()
  endforeach()
  kovra_check_headers(${name} INCLUDES ${headers} LIBS Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "KOVRA_PG_DIR=${KOVRA_PG_DIR}"
          "KOVRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KOVRA_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "LANG=C.UTF-8" "LC_ALL=C.UTF-8")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  if(ARG_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED kovra_pg)
  endif()
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
  set(labels ${ARG_LABELS})
  foreach(label ${labels})
    if(NOT label MATCHES "^(gui|e2e|layers)$")
      message(FATAL_ERROR "${name}: unknown test label ${label} (gui, e2e, layers)")
    endif()
  endforeach()
  # What a gui suite's windows say in a message box or the error window is
  # read for English words while it runs (tests/support/EnglishMessages.h).
  if("gui" IN_LIST labels)
    target_link_libraries(${name} PRIVATE kovra_englishmessages)
  endif()
  if(ARG_DATABASE)
    list(APPEND labels database)
  endif()
  if(NOT ARG_DATABASE AND NOT "e2e" IN_LIST labels)
    list(APPEND labels unit)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()
