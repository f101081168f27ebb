# The driver tests that need an X server run once more under an Xvfb of
# their own fixture, started and stopped by the platform tests' script.
if(TARGET qn_driver_tests)
  set(QN_DRIVER_XVFB_STATE ${CMAKE_CURRENT_BINARY_DIR}/qn_driver_xvfb_display)
  add_test(NAME driver_xvfb_start COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh start ${QN_DRIVER_XVFB_STATE})
  add_test(NAME driver_xvfb_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh stop ${QN_DRIVER_XVFB_STATE})
  set_tests_properties(driver_xvfb_start PROPERTIES FIXTURES_SETUP qn_driver_xvfb LABELS driver)
  set_tests_properties(driver_xvfb_stop PROPERTIES FIXTURES_CLEANUP qn_driver_xvfb LABELS driver)
  add_test(NAME driver_x11 COMMAND qn_driver_tests --gtest_filter=DriverX11*)
  set_tests_properties(driver_x11 PROPERTIES FIXTURES_REQUIRED qn_driver_xvfb LABELS driver
    ENVIRONMENT "QN_TEST_DISPLAY_FILE=${QN_DRIVER_XVFB_STATE}" TIMEOUT 60)
endif()
