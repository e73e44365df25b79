# The capability resolver: capabilities/*.json become generated C++ data linked into the host, so
# the program carries the resolved access table and not the files. Included from CMakeLists.txt
# after the quillmark_host target.
add_executable(resolve_capabilities tools/resolve_capabilities.cpp)
target_link_libraries(resolve_capabilities PRIVATE shell_core)

set(ACL_TABLES_SOURCE ${GEN_DIR}/acl_tables.cpp)
set(ACL_INPUTS
  ${CMAKE_SOURCE_DIR}/capabilities/app-permissions.json
  ${CMAKE_SOURCE_DIR}/capabilities/main.json
  ${CMAKE_SOURCE_DIR}/capabilities/focus.json)
add_custom_command(
  OUTPUT ${ACL_TABLES_SOURCE}
  COMMAND resolve_capabilities ${ACL_TABLES_SOURCE} ${ACL_INPUTS}
  DEPENDS resolve_capabilities ${ACL_INPUTS}
  COMMENT "Resolving the capabilities into the access table"
  VERBATIM)
target_sources(quillmark_host PRIVATE ${ACL_TABLES_SOURCE})
