# The stroke fonts the library ships, made at build time from the public-
# domain Hershey glyphs of Debian's hershey-fonts-data (scripts/setup.sh
# installs it) by our converter, tools/hershey2vf, into ${QN_SHARE_DIR}:
# the installation's share/qnkit, where the font loader looks for a font
# that the search path does not find.
#   roman.vf   the default stroke font, from rowmans (Roman simplex)
#   italic.vf  from timesi (Times italic)
# Included once, from the top level or from a test folder that needs the
# fonts.
include_guard(GLOBAL)

if(NOT QN_SHARE_DIR)
  set(QN_SHARE_DIR ${CMAKE_BINARY_DIR}/share/qnkit)
endif()
set(QN_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Folder of the Hershey .jhf glyph files")

set(qn_font_sources roman=rowmans italic=timesi)
foreach(pair ${qn_font_sources})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 1 jhf)
  if(NOT EXISTS ${QN_HERSHEY_DIR}/${jhf}.jhf)
    message(FATAL_ERROR "${QN_HERSHEY_DIR}/${jhf}.jhf is missing: install hershey-fonts-data (scripts/setup.sh)")
  endif()
endforeach()

add_executable(hershey2vf ${CMAKE_SOURCE_DIR}/tools/hershey2vf/hershey2vf.cpp)
set_target_properties(hershey2vf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(qn_font_files "")
foreach(pair ${qn_font_sources})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 font)
  list(GET pair 1 jhf)
  set(out ${QN_SHARE_DIR}/${font}.vf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QN_SHARE_DIR}
    COMMAND hershey2vf -A ${QN_HERSHEY_DIR}/${jhf}.jhf ${out}
    DEPENDS hershey2vf ${QN_HERSHEY_DIR}/${jhf}.jhf
    COMMENT "Making the stroke font ${font}.vf from ${jhf}.jhf"
    VERBATIM)
  list(APPEND qn_font_files ${out})
endforeach()
add_custom_target(qn_fonts ALL DEPENDS ${qn_font_files})
install(FILES ${qn_font_files} DESTINATION share/qnkit)
