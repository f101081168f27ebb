# The runtime tests that show views on the "X" device run once more under
# an Xvfb of their own fixture, started and stopped by the platform tests'
# script.
if(TARGET qn_runtime_tests)
  set(QN_RUNTIME_XVFB_STATE ${CMAKE_CURRENT_BINARY_DIR}/qn_runtime_xvfb_display)
  add_test(NAME runtime_xvfb_start COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh start ${QN_RUNTIME_XVFB_STATE})
  add_test(NAME runtime_xvfb_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh stop ${QN_RUNTIME_XVFB_STATE})
  set_tests_properties(runtime_xvfb_start PROPERTIES FIXTURES_SETUP qn_runtime_xvfb LABELS runtime)
  set_tests_properties(runtime_xvfb_stop PROPERTIES FIXTURES_CLEANUP qn_runtime_xvfb LABELS runtime)
  add_test(NAME runtime_x11 COMMAND qn_runtime_tests --gtest_filter=RuntimeX11*)
  set_tests_properties(runtime_x11 PROPERTIES FIXTURES_REQUIRED qn_runtime_xvfb LABELS runtime
    ENVIRONMENT "QN_TEST_DISPLAY_FILE=${QN_RUNTIME_XVFB_STATE}" TIMEOUT 60)
endif()
