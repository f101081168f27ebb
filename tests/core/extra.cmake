# A second qnnames, built from a test source with user rows, and a small
# test program that links it in place of the real library (the core is
# linked by its archive file, so its link to the real qnnames is not
# carried over): its tables are the ones the registries see.
if(TARGET qn_core AND TARGET qn_platform)
  add_library(qnnames_rows SHARED ${CMAKE_CURRENT_LIST_DIR}/override/names_rows.cpp)
  target_include_directories(qnnames_rows PRIVATE ${QN_INCLUDE_DIRS})
  set_target_properties(qnnames_rows PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/lib)

  add_executable(qn_core_names_tests ${CMAKE_CURRENT_LIST_DIR}/override/test_names_override.cpp)
  add_dependencies(qn_core_names_tests qn_core)
  target_include_directories(qn_core_names_tests PRIVATE ${QN_INCLUDE_DIRS})
  target_link_libraries(qn_core_names_tests PRIVATE qnnames_rows $<TARGET_FILE:qn_core> qn_platform
    ${CMAKE_DL_LIBS} m GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(qn_core_names_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
endif()
