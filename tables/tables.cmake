# The table files the library ships, copied at build time into
# ${QN_SHARE_DIR} (the installation's share/qnkit, beside the stroke fonts),
# where the loaders look for a table that the search path does not find,
# and installed there with the library.
#   dispforms.stb   the display formats, loaded by start-up
# Included once, from the top level or from a test folder that needs them.
include_guard(GLOBAL)

if(NOT QN_SHARE_DIR)
  set(QN_SHARE_DIR ${CMAKE_BINARY_DIR}/share/qnkit)
endif()

set(qn_table_sources dispforms.stb)
set(qn_table_files "")
foreach(table ${qn_table_sources})
  set(in ${CMAKE_CURRENT_LIST_DIR}/${table})
  set(out ${QN_SHARE_DIR}/${table})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QN_SHARE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${in} ${out}
    DEPENDS ${in}
    COMMENT "Copying the table file ${table}"
    VERBATIM)
  list(APPEND qn_table_files ${out})
endforeach()
add_custom_target(qn_tables ALL DEPENDS ${qn_table_files})
install(FILES ${qn_table_files} DESTINATION share/qnkit)
