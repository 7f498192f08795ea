# The resource packages the package tests mount, built from the folders next
# to this file with Qt's resource compiler into <build>/tests/packages/:
# "vrzek.dat" (Main/ and TLibraries/ under "/Vorlequin", lang/ under "/"),
# "Packages/Sample.dat", "Packages/Sample_DESC.dat" and "Packages/Deep_DESC_DESC.dat"
# (under "/QRCPackage").

set(_fixture_source "${CMAKE_SOURCE_DIR}/tests/data/packages")
set(_fixture_out "${CMAKE_BINARY_DIR}/tests/packages")

# Writes <name>.qrc listing every file of the given folders (relative to the
# fixture source) in one section per folder and prefix pair.
function(_corvale_fixture_qrc qrc_file out_depends)
  set(body "<RCC>\n")
  set(depends "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args prefix folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${_fixture_source}/${folder}/*")
    list(SORT files)
    string(APPEND body "  <qresource prefix=\"${prefix}\">\n")
    foreach(file IN LISTS files)
      file(RELATIVE_PATH alias "${_fixture_source}/${folder}/.." "${file}")
      string(APPEND body "    <file alias=\"${alias}\">${file}</file>\n")
      list(APPEND depends "${file}")
    endforeach()
    string(APPEND body "  </qresource>\n")
  endwhile()
  string(APPEND body "</RCC>\n")
  file(WRITE "${qrc_file}" "${body}")
  set(${out_depends} ${depends} PARENT_SCOPE)
endfunction()

_corvale_fixture_qrc("${_fixture_out}/vrzek.qrc" vrzek_files
  /Vorlequin vrzek/Main /Vorlequin vrzek/TLibraries / vrzek/lang)
_corvale_fixture_qrc("${_fixture_out}/Sample.qrc" sample_files /QRCPackage Sample)
_corvale_fixture_qrc("${_fixture_out}/Sample_DESC.qrc" sample_desc_files /QRCPackage Sample_DESC)
_corvale_fixture_qrc("${_fixture_out}/Deep_DESC_DESC.qrc" deep_desc_files /QRCPackage Deep_DESC_DESC)

set(_fixture_outputs "")
foreach(pair "vrzek.dat|vrzek.qrc|vrzek_files" "Packages/Sample.dat|Sample.qrc|sample_files"
             "Packages/Sample_DESC.dat|Sample_DESC.qrc|sample_desc_files"
             "Packages/Deep_DESC_DESC.dat|Deep_DESC_DESC.qrc|deep_desc_files")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 output)
  list(GET parts 1 qrc)
  list(GET parts 2 files_var)
  add_custom_command(OUTPUT "${_fixture_out}/${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_fixture_out}/Packages"
    COMMAND Qt5::rcc -binary "${_fixture_out}/${qrc}" -o "${_fixture_out}/${output}"
    DEPENDS "${_fixture_out}/${qrc}" ${${files_var}}
    COMMENT "Resource package fixture ${output}")
  list(APPEND _fixture_outputs "${_fixture_out}/${output}")
endforeach()
add_custom_target(corvale_package_fixtures DEPENDS ${_fixture_outputs})

foreach(target tests_zek tests_file tests_manager)
  if(TARGET ${target})
    add_dependencies(${target} corvale_package_fixtures)
    target_compile_definitions(${target} PRIVATE CORVALE_PACKAGE_FIXTURES="${_fixture_out}")
  endif()
endforeach()
