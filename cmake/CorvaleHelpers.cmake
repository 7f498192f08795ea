# Shared compile settings and the helpers that register libraries, tests,
# benchmarks and fuzzers, so that every target is built the same way.

function(corvale_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CORVALE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CORVALE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A file of a batch is an included file to gcc, which then takes a test
    # fixture kept in the file's anonymous namespace for a header's mistake.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # Log locations read "../../utils/C_TLogFile.cpp#400" whatever the checkout's path.
  target_compile_options(${target} PRIVATE
    "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/src/=../../"
    "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/tests/=../../tests/")
  # The libraries are position-independent, as Qt asks of its users: without
  # this gcc treats each function they define as replaceable when the program
  # loads, and so inlines none of them, not even a one-line accessor called
  # from the same file. Nothing here is ever replaced that way. The optimised
  # build only: a debug build inlines nothing anyway.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-fno-semantic-interposition>)
  if(CORVALE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # Coverage for the fuzzers, in the libraries they read: the tests link the
  # same libraries, and the sanitizer runtime answers the coverage callbacks
  # for them. The executables and the tests' own code stay without it, as no
  # fuzzer runs them: instrumenting them would add a fifth to their compile.
  get_target_property(type ${target} TYPE)
  get_target_property(folder ${target} SOURCE_DIR)
  if(CORVALE_BUILD_FUZZ AND type STREQUAL "STATIC_LIBRARY" AND NOT folder MATCHES "^${CMAKE_SOURCE_DIR}/tests")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# The Qt headers almost every file includes, compiled once per target: they
# are most of the build's time.
function(corvale_precompile_qt target)
  target_precompile_headers(${target} PRIVATE
    <QByteArray> <QString> <QStringList> <QList> <QHash> <QMap> <QVector>
    <QObject> <QMutex> <QDateTime> <QFile> <QDir>)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without it clang stamps the header with its inputs' times, and a header
    # ccache hands back would not match a fresh checkout's.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# corvale_add_library(<target> FOLDERS <src sub-folders...> [LIBS <libs...>])
# Sources are every .cpp/.h of the listed folders, so adding a class needs no
# edit here.
function(corvale_add_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${folder}/*.h")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer whose folders hold nothing yet still exists for its users.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  corvale_set_options(${target})
  corvale_precompile_qt(${target})
endfunction()

# corvale_test_executable(<folder> <out-var> LIBS <libs...>): the test
# executable of tests/<folder>, linked with the test support; <out-var> is its
# target, or empty when the folder holds no source.
function(corvale_test_executable folder out_var)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(${out_var} "" PARENT_SCOPE)
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/tests/${folder}/*.h")
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} corvale_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    CORVALE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  corvale_set_options(${target})
  corvale_precompile_qt(${target})
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  set(${out_var} ${target} PARENT_SCOPE)
endfunction()

# corvale_add_test_folder(<folder> LIBS <libs...>): one test executable per
# tests/<folder>, registered with CTest test by test. GUI-capable tests run on
# the offscreen platform.
function(corvale_add_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  corvale_test_executable(${folder} target LIBS ${ARG_LIBS})
  if(NOT target)
    return()
  endif()
  corvale_register_tests(${target} 60 "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=corvale.log.debug=false")
endfunction()

# corvale_register_tests(<target> <discovery-timeout> <environment> [SERIAL]): CTest
# runs the tests of <target> one process per test, which names each failure
# on its own. With CORVALE_TEST_SHARDS above zero it runs them instead in that
# many processes per executable, each a share of the tests: starting a test
# process (loading Qt and the executable, the sanitizers' start-up) costs more
# than most tests take. The real-process tests keep a process each, so that
# one that fails runs again alone, unless CORVALE_SHARD_PROCESS_TESTS is on.
# The tests listed in CORVALE_IDLE_TESTS_<target> always keep a process each.
#
# SERIAL runs each test alone: tests that start several client processes time
# their steps, which a full machine stretches. LABEL gives the tests a CTest
# label ("processes" marks the real-process tests, the only ones
# scripts/run-tests.sh runs a second time when they fail).
function(corvale_register_tests target discovery_timeout environment)
  cmake_parse_arguments(ARG "SERIAL" "LABEL" "" ${ARGN})
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  set(labels "")
  if(ARG_LABEL)
    set(labels ${ARG_LABEL})
  endif()
  # The tests listed in CORVALE_IDLE_TESTS_<target> sit idle for minutes of
  # real time: each runs in a process of its own, taking no slot and first
  # (the highest cost), and the others run beside it.
  set(idle "${CORVALE_IDLE_TESTS_${target}}")
  # Where the sharded real-process tests are narrowed to some roads
  # (CORVALE_SHARDED_PROCESS_TESTS, gtest patterns joined by ":"), an idle
  # test runs only when one of them names it.
  set(narrowed FALSE)
  if("processes" IN_LIST labels AND CORVALE_SHARD_PROCESS_TESTS AND CORVALE_TEST_SHARDS GREATER 0
     AND NOT CORVALE_SHARDED_PROCESS_TESTS STREQUAL "*")
    set(narrowed TRUE)
    string(REPLACE ":" ";" patterns "${CORVALE_SHARDED_PROCESS_TESTS}")
  endif()
  foreach(test IN LISTS idle)
    set(named TRUE)
    if(narrowed)
      set(named FALSE)
      foreach(pattern IN LISTS patterns)
        string(REPLACE "." "\\." regex "${pattern}")
        string(REPLACE "*" ".*" regex "${regex}")
        if(test MATCHES "^${regex}$")
          set(named TRUE)
        endif()
      endforeach()
    endif()
    if(NOT named)
      continue()
    endif()
    add_test(NAME ${test} COMMAND ${target} --gtest_color=no --gtest_filter=${test})
    set_tests_properties(${test} PROPERTIES TIMEOUT 480 COST 100000 LABELS "${labels}" ENVIRONMENT "${environment}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
  # The real-process tests share the slots of the "clients" resource (see
  # client-slots.json) rather than running alone, so that an idle test and a
  # second real-process test run beside them.
  set(groups "")
  if(serial AND "processes" IN_LIST labels)
    set(serial FALSE)
    set(groups "clients:1")
  endif()
  set(shards ${CORVALE_TEST_SHARDS})
  if("processes" IN_LIST labels)
    if(NOT CORVALE_SHARD_PROCESS_TESTS)
      set(shards 0)
    elseif(CORVALE_PROCESS_TEST_SHARDS GREATER 0)
      set(shards ${CORVALE_PROCESS_TEST_SHARDS})
    endif()
  endif()
  if(shards GREATER 0)
    # Sharded real-process tests may be narrowed to the roads that matter
    # most (CORVALE_SHARDED_PROCESS_TESTS), where a slower build runs them.
    set(chosen "")
    if("processes" IN_LIST labels AND NOT CORVALE_SHARDED_PROCESS_TESTS STREQUAL "*")
      set(chosen "${CORVALE_SHARDED_PROCESS_TESTS}")
    endif()
    set(filter "")
    if(idle)
      list(JOIN idle ":" joined)
      set(filter "--gtest_filter=${chosen}-${joined}")
    elseif(chosen)
      set(filter "--gtest_filter=${chosen}")
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(name ${target}.shard${index})
      add_test(NAME ${name} COMMAND ${target} --gtest_color=no ${filter})
      set_tests_properties(${name} PROPERTIES TIMEOUT 900 RUN_SERIAL ${serial} RESOURCE_GROUPS "${groups}"
        LABELS "${labels}" ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
    return()
  endif()
  set(discovered "*")
  if(idle)
    list(JOIN idle ":" joined)
    set(discovered "-${joined}")
  endif()
  # The discovery step writes the properties onto one set_tests_properties
  # line and drops empty values, which leaves a name without its value and
  # makes CTest refuse the whole file: only the properties with a value go in.
  # The environment stays one quoted argument of the call, as a list would be
  # split into separate properties.
  set(valued "")
  if(groups)
    list(APPEND valued RESOURCE_GROUPS "${groups}")
  endif()
  if(labels)
    list(APPEND valued LABELS "${labels}")
  endif()
  # A real-process test's steps wait on its clients, which a loaded machine
  # of two cores slows several times over: ten rounds of leaving and entering
  # a room there pass two minutes. The bound only ends a test that hangs.
  set(timeout 120)
  if("processes" IN_LIST labels)
    set(timeout 360)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT ${discovery_timeout}
    TEST_FILTER "${discovered}"
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout} RUN_SERIAL ${serial} ${valued})
endfunction()

# corvale_add_bench(<name> <sources...> LIBS <libs...>)
function(corvale_add_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  corvale_set_options(${name})
endfunction()

# corvale_add_fuzzer(<name> <sources...> LIBS <libs...>): a libFuzzer target
# (clang only); its seed corpus lives in tests/fuzz/corpus/<name>.
function(corvale_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
endfunction()

# corvale_add_xvfb_test_folder(<folder> [SERIAL] LIBS <libs...>): as
# corvale_add_test_folder, for tests that need a real X display (OpenGL on
# Mesa, real windows): each test runs under "xvfb-run -a" on the xcb platform.
# Without xvfb-run the tests run offscreen, where they skip what needs a display.
# PROCESSES marks tests that drive real client processes: they run one at a
# time and carry the "processes" label.
function(corvale_add_xvfb_test_folder folder)
  cmake_parse_arguments(ARG "SERIAL;PROCESSES" "" "LIBS" ${ARGN})
  corvale_test_executable(${folder} target LIBS ${ARG_LIBS})
  if(NOT target)
    return()
  endif()
  corvale_xvfb_launcher(launcher)
  set(platform "offscreen")
  if(launcher)
    # Test discovery and every test command go through the launcher (one
    # program: a list would be split by the discovery step's command line).
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    set(platform "xcb")
  endif()
  set(options "")
  if(ARG_SERIAL OR ARG_PROCESSES)
    list(APPEND options SERIAL)
  endif()
  if(ARG_PROCESSES)
    list(APPEND options LABEL processes)
  endif()
  corvale_register_tests(${target} 120 "QT_QPA_PLATFORM=${platform}" ${options})
endfunction()

# corvale_xvfb_launcher(<var>): the program that runs a command under
# "xvfb-run -a" and takes its Xvfb down with it (cmake/xvfb-launcher.sh.in);
# empty without xvfb-run.
function(corvale_xvfb_launcher var)
  find_program(CORVALE_XVFB_RUN xvfb-run)
  if(NOT CORVALE_XVFB_RUN)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  # Mesa's driver is unloaded before the sanitizer's leak check runs, so its
  # own allocations show as leaks of an unknown module that no suppression
  # can name: the launcher turns the check off (the same classes are
  # leak-checked by their offscreen tests).
  set(CORVALE_XVFB_ENVIRONMENT "")
  if(CORVALE_SANITIZE)
    set(CORVALE_XVFB_ENVIRONMENT "export ASAN_OPTIONS=\"\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0\"")
  endif()
  set(launcher "${CMAKE_BINARY_DIR}/xvfb-launcher.sh")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/xvfb-launcher.sh.in" "${launcher}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(${var} "${launcher}" PARENT_SCOPE)
endfunction()
