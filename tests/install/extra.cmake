# Other programs build against the installed tree: the test installs into a
# temporary prefix and builds a small C program against it, once through
# pkg-config and once through find_package(qnkit).
if(TARGET qnkit)
  set(qn_consumer_flags "")
  if(QN_SANITIZE)
    set(qn_consumer_flags "-fsanitize=address,undefined")
  endif()
  add_test(NAME install_consumers
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/consumers.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND}
      ${CMAKE_C_COMPILER} ${PKG_CONFIG_EXECUTABLE} ${CMAKE_GENERATOR} ${CMAKE_MAKE_PROGRAM}
      "${qn_consumer_flags}")
  set_tests_properties(install_consumers PROPERTIES LABELS install TIMEOUT 180)
endif()
