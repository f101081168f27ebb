# The stroke-font tests read the fonts the library ships: make them before
# the graphics tests run (fonts.cmake is included once, here or from the
# top level).
include(${CMAKE_SOURCE_DIR}/fonts/fonts.cmake)
if(TARGET qn_graphics_tests)
  add_dependencies(qn_graphics_tests qn_fonts)
endif()
