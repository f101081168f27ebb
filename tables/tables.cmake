# The table files the library ships, copied at build time into
# ${QN_SHARE_DIR} (the installation's share/qnkit, beside the stroke fonts),
# where the loaders look for a table that the search path does not find,
# and installed there with the library.
#   dispforms.stb   the display formats, loaded by start-up
#   inhandlers.stb  the interaction handlers, loaded on first use, with
#                   the template drawings it names under templates/
# Included once, from the top level or from a test folder that needs them.
include_guard(GLOBAL)

if(NOT QN_SHARE_DIR)
  set(QN_SHARE_DIR ${CMAKE_BINARY_DIR}/share/qnkit)
endif()

set(qn_table_sources dispforms.stb inhandlers.stb)
set(qn_template_sources templates/button.v templates/toggle.v templates/checklist.v templates/menu.v
  templates/slider.v templates/scrollbar.v templates/slider2d.v templates/palette.v
  templates/text.v templates/textedit.v)
set(qn_table_files "")
set(qn_template_files "")
foreach(table ${qn_table_sources} ${qn_template_sources})
  set(in ${CMAKE_CURRENT_LIST_DIR}/${table})
  set(out ${QN_SHARE_DIR}/${table})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QN_SHARE_DIR}/templates
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${in} ${out}
    DEPENDS ${in}
    COMMENT "Copying the table file ${table}"
    VERBATIM)
  if(table MATCHES "^templates/")
    list(APPEND qn_template_files ${out})
  else()
    list(APPEND qn_table_files ${out})
  endif()
endforeach()
add_custom_target(qn_tables ALL DEPENDS ${qn_table_files} ${qn_template_files})
install(FILES ${qn_table_files} DESTINATION share/qnkit)
install(FILES ${qn_template_files} DESTINATION share/qnkit/templates)
