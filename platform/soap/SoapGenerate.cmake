# The SOAP client generator at build time, for the library and for projects
# of their own that build generated clients (the fuzz targets).
set(KOVRA_SOAPGEN ${CMAKE_CURRENT_LIST_DIR}/soapgen.py CACHE INTERNAL "SOAP client generator")

# kovra_soap_generate(<out-var> SCHEMA <file> PREFIX <name> [FOLDER <path>])
# Runs soapgen.py on a schema at build time. The generated sources count as
# files of the folder <path> (by default the folder being configured, from the
# source root): they land in the build tree under soapgen/<path>/ and are
# included as "<path>/<name>Contracts.h". Their paths go into <out-var>, the
# soapgen folder to include them from into <out-var>_DIR.
function(kovra_soap_generate out)
  cmake_parse_arguments(ARG "" "SCHEMA;PREFIX;FOLDER" "" ${ARGN})
  get_filename_component(schema ${ARG_SCHEMA} ABSOLUTE)
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${CMAKE_CURRENT_BINARY_DIR}/soapgen)
  set(dir ${root}/${ARG_FOLDER})
  set(files)
  foreach(part Contracts Ports Registration)
    list(APPEND files ${dir}/${ARG_PREFIX}${part}.h ${dir}/${ARG_PREFIX}${part}.cpp)
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${Python3_EXECUTABLE} ${KOVRA_SOAPGEN} ${schema} ${dir} ${ARG_PREFIX}
    DEPENDS ${schema} ${KOVRA_SOAPGEN}
    COMMENT "Generating SOAP clients from ${ARG_SCHEMA}"
    VERBATIM)
  # Generated code declares no QObject; moc need not read it.
  set_source_files_properties(${files} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
  set(${out} ${files} PARENT_SCOPE)
  set(${out}_DIR ${root} PARENT_SCOPE)
endfunction()
