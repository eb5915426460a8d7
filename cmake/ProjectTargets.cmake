# Settings every target of the project's own code gets.
#
# Narrow literals are stored as CP932: the game's texts, file names and
# messages are Shift-JIS bytes, and the sources are written in UTF-8.
# Floating-point expressions are never contracted into fused operations,
# because several pixel and timing formulas must give bit-exact results.
function(project_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra
    -finput-charset=UTF-8 -fexec-charset=CP932
    -ffp-contract=off
    $<$<BOOL:${PROJECT_WERROR}>:-Werror>)
endfunction()

# project_library(NAME SOURCES... [DEPENDS targets...])
# One static library per subsystem folder. Everything includes from the
# project root: #include "platform/win32/files/files.h".
function(project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  project_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# project_test(NAME SOURCES... [DEPENDS targets...])
# One GoogleTest program per subsystem library; every test case becomes its
# own ctest test, so the cases run in parallel and in separate processes.
function(project_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_support GTest::gmock GTest::gtest_main)
  # Parameterised cases are named by their suffix alone: GoogleTest's printed
  # parameter values (raw bytes of a record) never become part of a name.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES
      # SDL's dummy drivers: no window and no sound device is opened. (Each
      # property takes a single value here, since a list would be split.)
      ENVIRONMENT "SDL_VIDEODRIVER=dummy"
      ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
      # A hung test fails on its own instead of eating the whole CI run.
      TIMEOUT 300)
endfunction()

# project_benchmark(NAME SOURCES... [DEPENDS targets...])
# Built with everything else, never run by ctest.
function(project_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
endfunction()

# project_fuzz_target(NAME DEPENDS targets...)
# A fuzz target fuzz/NAME.cpp (the LLVMFuzzerTestOneInput entry point) built
# with the corpus driver and run by ctest as NAME.corpus over every file of
# fuzz/corpus/<NAME without "_fuzz">. Fuzzing itself is done by hand with clang.
function(project_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  add_executable(${name} fuzz/${name}.cpp)
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_fuzz_driver)
  add_test(NAME ${name}.corpus COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${corpus})
endfunction()

# project_corpus_writer(NAME DEPENDS targets...)
# A program fuzz/NAME.cpp that writes a checked-in seed corpus; never run by
# the tests.
function(project_corpus_writer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} fuzz/${name}.cpp)
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# project_onscreen_test(NAME SOURCES... [DEPENDS targets...])
# A GoogleTest program whose windows must really show (GTK dialogs): run on
# a virtual X server of its own through tests/support/run_on_screen.sh and
# labelled "onscreen". Without xvfb-run the program runs without a display
# and its cases skip.
function(project_onscreen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/onscreen_leaks.cpp)
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_support GTest::gmock GTest::gtest_main)
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run_on_screen.sh)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES
      LABELS onscreen
      ENVIRONMENT "SDL_VIDEODRIVER=dummy"
      ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
      TIMEOUT 300)
endfunction()
