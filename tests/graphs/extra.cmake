# The graph tests draw colour conversions on the recording test driver of
# the graphics tests.
if(TARGET qn_graphs_tests)
  target_sources(qn_graphs_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../graphics/recording_driver.cpp)
endif()
