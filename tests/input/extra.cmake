# The input tests check that the template generator writes the committed
# template drawings: it is built first, and the tests learn where it lies.
# They also read the shipped handler table and templates from the build's
# share folder.
if(TARGET qn_input_tests AND TARGET mktemplates)
  add_dependencies(qn_input_tests mktemplates)
  target_compile_definitions(qn_input_tests PRIVATE QN_MKTEMPLATES="$<TARGET_FILE:mktemplates>")
endif()
if(TARGET qn_input_tests AND TARGET qn_tables)
  add_dependencies(qn_input_tests qn_tables)
endif()
