# The translation the script tests load: "script_tr.ts" (context "lua")
# compiled by Qt's lrelease into <build>/tests/zek/script_tr.qm.
find_program(CORVALE_LRELEASE NAMES lrelease lrelease-qt5 HINTS /usr/lib/qt5/bin REQUIRED)
set(_script_tr_out "${CMAKE_BINARY_DIR}/tests/zek/script_tr.qm")
add_custom_command(OUTPUT "${_script_tr_out}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/tests/zek"
  COMMAND ${CORVALE_LRELEASE} -silent "${CMAKE_SOURCE_DIR}/tests/data/zek/script_tr.ts" -qm "${_script_tr_out}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tests/data/zek/script_tr.ts"
  COMMENT "Script translation fixture script_tr.qm")
add_custom_target(corvale_script_translation DEPENDS "${_script_tr_out}")
if(TARGET tests_zek)
  add_dependencies(tests_zek corvale_script_translation)
  target_compile_definitions(tests_zek PRIVATE CORVALE_SCRIPT_TRANSLATION="${_script_tr_out}")
endif()
