# The SOAP client generator at build time, for the library and for projects
# of their own that build generated clients (the fuzz targets).
set(KOVRA_SOAPGEN ${CMAKE_CURRENT_LIST_DIR}/soapgen.py CACHE INTERNAL "SOAP client generator")

# kovra_soap_generate(<out-var> SCHEMA <file> PREFIX <name>)
# Runs soapgen.py on a schema at build time; the generated sources land in the
# build tree and their paths go into <out-var>.
function(kovra_soap_generate out)
  cmake_parse_arguments(ARG "" "SCHEMA;PREFIX" "" ${ARGN})
  get_filename_component(schema ${ARG_SCHEMA} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/soapgen)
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
  set(${out}_DIR ${dir} PARENT_SCOPE)
endfunction()
