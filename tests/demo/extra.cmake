# The demo tests run the view generator and qnrun as programs: they are
# built first, and the tests learn where they lie.
if(TARGET qn_demo_tests AND TARGET mkdemoviews AND TARGET qnrun)
  add_dependencies(qn_demo_tests mkdemoviews qnrun)
  target_compile_definitions(qn_demo_tests PRIVATE
    QN_MKDEMOVIEWS="$<TARGET_FILE:mkdemoviews>"
    QN_QNRUN="$<TARGET_FILE:qnrun>")
endif()
