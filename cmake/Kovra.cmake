# Helpers shared by every folder's CMakeLists.txt.

set(KOVRA_PG_DIR ${CMAKE_BINARY_DIR}/pg CACHE PATH "Where the private PostgreSQL cluster of the tests lives")

# kovra_module(<name> [SOURCES ...] [LIBS ...])
# A static library, compiled position-independent so that it can go into the
# plug-in. A module is its folder: every .h and .cpp file of the folder (not of
# its subfolders) belongs to it; SOURCES adds only generated files.
function(kovra_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${own} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY KOVRA_MODULES ${name})
endfunction()

# kovra_test(<name> SOURCES ... [LIBS ...] [DATABASE] [TIMEOUT s] [LABELS ...])
# A QtTest executable run by CTest, headless. DATABASE tests need the private
# PostgreSQL cluster; they get its location in KOVRA_PG_DIR and create a fresh
# database of their own from the template.
function(kovra_test name)
  cmake_parse_arguments(ARG "DATABASE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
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
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
