# The Brixa package's tests: tcltest files (*.test) run by tclsh, and the
# GoogleTest program qn_brixa_tests for the C functions. Tk needs a display,
# so all of them run under an Xvfb that a fixture starts; a failed tcltest
# case fails its CTest test. The installed-tree test installs the project
# into the build tree first.
if(NOT TARGET brixa42)
  return()
endif()
find_program(BRIXA_TCLSH NAMES tclsh8.6 tclsh)
find_library(BRIXA_TCL_LIB NAMES tcl8.6 tcl)

set(BRIXA_XVFB_STATE ${CMAKE_CURRENT_BINARY_DIR}/brixa_xvfb_display)
add_test(NAME brixa_xvfb_start COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh start ${BRIXA_XVFB_STATE})
add_test(NAME brixa_xvfb_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/platform/xvfb.sh stop ${BRIXA_XVFB_STATE})
set_tests_properties(brixa_xvfb_start PROPERTIES FIXTURES_SETUP brixa_xvfb LABELS brixa)
set_tests_properties(brixa_xvfb_stop PROPERTIES FIXTURES_CLEANUP brixa_xvfb LABELS brixa)

set(BRIXA_INSTALL_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/brixa-install)
add_test(NAME brixa_install_tree COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${BRIXA_INSTALL_PREFIX})
set_tests_properties(brixa_install_tree PROPERTIES FIXTURES_SETUP brixa_installed LABELS brixa TIMEOUT 120)

set(BRIXA_RUN ${CMAKE_CURRENT_SOURCE_DIR}/brixa/run_tcltest.sh)
# In a sanitizer build the extension is instrumented but tclsh is not: the
# sanitizer runtimes must be loaded first, so the script preloads them into
# tclsh. Tcl's own allocations at exit are not the extension's leaks.
set(BRIXA_TCL_ENV "")
if(QN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE brixa_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
    OUTPUT_VARIABLE brixa_ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(BRIXA_TCL_ENV "BRIXA_PRELOAD=${brixa_asan}:${brixa_ubsan};ASAN_OPTIONS=detect_leaks=0")
endif()
file(GLOB brixa_tcltests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/brixa/*.test)
if(BRIXA_TCLSH)
  foreach(t ${brixa_tcltests})
    get_filename_component(n ${t} NAME_WE)
    add_test(NAME brixa_tcl_${n} COMMAND sh ${BRIXA_RUN} ${BRIXA_XVFB_STATE} ${BRIXA_TCLSH} ${t}
      ${CMAKE_BINARY_DIR}/lib)
    # One at a time on the shared Xvfb: the windows of two test programs
    # would overlap, and the pixel reads would see each other's windows.
    set_tests_properties(brixa_tcl_${n} PROPERTIES FIXTURES_REQUIRED brixa_xvfb LABELS brixa
      TIMEOUT 120 SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "Failed[ \t]+[1-9]|==== .* FAILED"
      RESOURCE_LOCK brixa_display ENVIRONMENT "${BRIXA_TCL_ENV}")
  endforeach()
  # The load tests once more from the installed tree.
  add_test(NAME brixa_tcl_load_installed COMMAND sh ${BRIXA_RUN} ${BRIXA_XVFB_STATE} ${BRIXA_TCLSH}
    ${CMAKE_CURRENT_SOURCE_DIR}/brixa/load.test ${BRIXA_INSTALL_PREFIX}/lib)
  set_tests_properties(brixa_tcl_load_installed PROPERTIES FIXTURES_REQUIRED "brixa_xvfb;brixa_installed"
    LABELS brixa TIMEOUT 120 SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "Failed[ \t]+[1-9]|==== .* FAILED"
    ENVIRONMENT "${BRIXA_TCL_ENV}")
endif()

file(GLOB brixa_gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/brixa/*.cpp)
if(brixa_gtests AND BRIXA_TCL_LIB)
  add_executable(qn_brixa_tests ${brixa_gtests})
  target_include_directories(qn_brixa_tests PRIVATE ${QN_INCLUDE_DIRS} ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/brixa ${BRIXA_TCL_INCLUDE})
  target_compile_definitions(qn_brixa_tests PRIVATE BRIXA_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    BRIXA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(qn_brixa_tests PRIVATE brixa42 qnkit ${BRIXA_TCL_LIB} ${X11_LIBRARIES} GTest::gtest Threads::Threads)
  set_target_properties(qn_brixa_tests PROPERTIES BUILD_RPATH "${BRIXA_DIR};${CMAKE_BINARY_DIR}/lib")
  add_test(NAME brixa_c_functions COMMAND qn_brixa_tests)
  set_tests_properties(brixa_c_functions PROPERTIES FIXTURES_REQUIRED brixa_xvfb LABELS brixa TIMEOUT 120
    RESOURCE_LOCK brixa_display
    ENVIRONMENT "BRIXA_TEST_DISPLAY_FILE=${BRIXA_XVFB_STATE}")
endif()
