# Two small C programs over the shared library: one declares every exported
# function once more and takes its address (it compiles only when each
# declaration agrees with the headers, and links only when the library
# exports each function); the other calls the file openers the way a C
# program does. A pointer passed where another type is expected is an
# error here, not a warning.
if(TARGET qnkit)
  foreach(prog exported c_callers)
    add_executable(qn_signatures_${prog} ${CMAKE_CURRENT_LIST_DIR}/${prog}.c)
    target_link_libraries(qn_signatures_${prog} PRIVATE qnkit)
    target_compile_options(qn_signatures_${prog} PRIVATE -Werror=incompatible-pointer-types
      -Werror=implicit-function-declaration -Werror=int-conversion)
    add_test(NAME signatures_${prog} COMMAND qn_signatures_${prog})
    set_tests_properties(signatures_${prog} PROPERTIES LABELS signatures TIMEOUT 60)
  endforeach()
  set_tests_properties(signatures_exported PROPERTIES PASS_REGULAR_EXPRESSION "^[0-9]+ exported functions")
  set_tests_properties(signatures_c_callers PROPERTIES PASS_REGULAR_EXPRESSION "^ok")
endif()
