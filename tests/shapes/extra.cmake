# The vector text tests measure and draw in the stroke fonts the library
# ships: make them before the shapes tests run.
include(${CMAKE_SOURCE_DIR}/fonts/fonts.cmake)
if(TARGET qn_shapes_tests)
  add_dependencies(qn_shapes_tests qn_fonts)
endif()
