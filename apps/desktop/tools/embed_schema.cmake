# Build-time generator: schema/migrations.json plus its .sql files in, one C++ source out that
# holds the steps in order (tallowind::db::embedded_migrations()).
# cmake -DSCHEMA_DIR=<schema> -DOUT=<file.cpp> -P embed_schema.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SCHEMA_DIR}/migrations.json _manifest)
string(JSON _count LENGTH "${_manifest}")
if(_count EQUAL 0)
  message(FATAL_ERROR "schema/migrations.json lists no step")
endif()
math(EXPR _last "${_count} - 1")
set(_delim "tallowind_sql")
set(_body "")
set(_seen "")
foreach(i RANGE ${_last})
  string(JSON _name GET "${_manifest}" ${i} name)
  string(JSON _file GET "${_manifest}" ${i} file)
  if(NOT _name MATCHES "^[0-9A-Za-z_]+$")
    message(FATAL_ERROR "schema step name '${_name}' is not made of letters, digits and '_'")
  endif()
  if(_name IN_LIST _seen)
    message(FATAL_ERROR "schema step '${_name}' is listed twice")
  endif()
  list(APPEND _seen ${_name})
  if(NOT _file MATCHES "^[0-9A-Za-z_.-]+\\.sql$" OR NOT EXISTS ${SCHEMA_DIR}/${_file})
    message(FATAL_ERROR "schema step '${_name}': file '${_file}' missing or not a plain .sql name")
  endif()
  file(READ ${SCHEMA_DIR}/${_file} _sql)
  string(STRIP "${_sql}" _stripped)
  if(_stripped STREQUAL "")
    message(FATAL_ERROR "schema step '${_name}': ${_file} is empty")
  endif()
  string(FIND "${_sql}" ")${_delim}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "schema step '${_name}': ${_file} holds the raw-string delimiter")
  endif()
  string(APPEND _body "    {\"${_name}\", R\"${_delim}(${_sql})${_delim}\"},\n")
endforeach()
set(_out "// Generated from schema/ by tools/embed_schema.cmake; do not edit.
#include \"db/migrations.hpp\"

namespace tallowind::db {

std::span<const Migration> embedded_migrations() {
  static constexpr Migration kSteps[] = {
${_body}  };
  return kSteps;
}

}  // namespace tallowind::db
")
# Rewrite only on change, so an unchanged schema rebuilds nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
  if(_old STREQUAL _out)
    return()
  endif()
endif()
file(WRITE ${OUT} "${_out}")
