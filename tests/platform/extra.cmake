# The platform tests that need an X server run once more under an Xvfb that
# a CTest fixture starts on a free display number; the tests read the
# display name from the fixture's state file and skip when there is none.
if(TARGET qn_platform_tests)
  set(QN_XVFB_STATE ${CMAKE_CURRENT_BINARY_DIR}/qn_xvfb_display)
  add_test(NAME platform_xvfb_start COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh start ${QN_XVFB_STATE})
  add_test(NAME platform_xvfb_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh stop ${QN_XVFB_STATE})
  set_tests_properties(platform_xvfb_start PROPERTIES FIXTURES_SETUP qn_xvfb LABELS platform)
  set_tests_properties(platform_xvfb_stop PROPERTIES FIXTURES_CLEANUP qn_xvfb LABELS platform)
  add_test(NAME platform_x11 COMMAND qn_platform_tests --gtest_filter=PlatformX11*)
  set_tests_properties(platform_x11 PROPERTIES FIXTURES_REQUIRED qn_xvfb LABELS platform
    ENVIRONMENT "QN_TEST_DISPLAY_FILE=${QN_XVFB_STATE}" TIMEOUT 60)
endif()
