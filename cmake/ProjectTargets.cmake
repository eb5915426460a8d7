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

# Unity batches: a target's files compiled a batch at a time. Most of a
# file's compile went into parsing the standard and platform headers it
# includes (<atomic> alone brings in two hundred), far more than its own
# code; a batch parses them once. So the names a file defines at namespace
# scope, in its unnamed namespace too, must not clash with those of the
# other files of its target. The test programs are batched; the libraries
# and the tests' data writers are where PROJECT_SHARED_ROOMS builds them
# (the checked tree), while the release tree compiles each file alone.
#
# A test program's batches are twice as large: beyond the headers, each
# batch instantiates and compiles GoogleTest's and the fixtures' templates
# again, which a test file uses far more of than a library file does, and
# halving the number of batches took a fifth off the test programs'
# compile.
option(PROJECT_UNITY_TESTS "Compile the test programs' files in batches" ON)
set(PROJECT_UNITY_BATCH 8 CACHE STRING "How many library files are compiled together")
set(PROJECT_UNITY_TEST_BATCH 16 CACHE STRING "How many test program files are compiled together")
# project_unity_batches(TARGET [BATCH_SIZE]): PROJECT_UNITY_BATCH by default.
function(project_unity_batches target)
  set(size ${PROJECT_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
endfunction()
# The same for a library of code that is no project_library: batched where
# the project libraries are.
function(project_code_unity_batches target)
  if(PROJECT_SHARED_ROOMS)
    project_unity_batches(${target})
  endif()
endfunction()

# project_library(NAME SOURCES... [DEPENDS targets...])
# One library per subsystem folder. Everything includes from the project
# root: #include "platform/win32/files/files.h". A static library, unless
# PROJECT_SHARED_ROOMS links the libraries as shared ones
# (cmake/SharedRooms.cmake): NAME is then the interface programs link, and
# NAME_code compiles the sources (project_library_code names it).
function(project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  project_room_links_record(${name})
  if(PROJECT_SHARED_ROOMS)
    add_library(${name}_code OBJECT ${ARG_SOURCES})
    project_target_defaults(${name}_code)
    project_code_unity_batches(${name}_code)
    target_include_directories(${name}_code PUBLIC ${PROJECT_SOURCE_DIR})
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    set_property(TARGET ${name} PROPERTY PROJECT_LIBRARY_DEPENDS "${ARG_DEPENDS}")
    set_property(GLOBAL APPEND PROPERTY PROJECT_LIBRARIES ${name})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  project_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# project_library_code(NAME VARIABLE)
# Sets VARIABLE to the target that compiles the sources of the project
# library NAME: where its compile settings, private links and further
# sources go.
function(project_library_code name variable)
  if(PROJECT_SHARED_ROOMS)
    set(${variable} ${name}_code PARENT_SCOPE)
  else()
    set(${variable} ${name} PARENT_SCOPE)
  endif()
endfunction()

# project_library_objects(NAME OBJECT_LIBRARY)
# Adds the objects of OBJECT_LIBRARY (compiled with settings of its own) to
# the project library NAME.
function(project_library_objects name objects)
  if(PROJECT_SHARED_ROOMS)
    set_property(TARGET ${name} APPEND PROPERTY PROJECT_LIBRARY_OBJECTS ${objects})
  else()
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${objects}>)
  endif()
endfunction()

# How many processes a test program's cases are dealt over, unless its
# project_test call says otherwise (SHARDS).
set(PROJECT_TEST_SHARDS 4)

# project_test_shards(NAME [SHARDS n] [COST c] [ISOLATE suites...] [LABELS labels...])
# Runs the test program NAME in a few processes (ctest tests NAME.shard_I_of_N)
# rather than one process per case: each process pays the sanitizers' start
# and leak check, about half a second, which over thousands of cases cost
# more than the tests themselves. GoogleTest deals the cases out over the
# shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so a program's new cases
# join them without a word here. Each case keeps a time limit of its own
# (tests/support/test_time_limit.cpp); a failing shard's output names the
# failing case. The suites named after ISOLATE run in a process of their
# own each (NAME.SUITE) and are left out of the shards. COST puts the
# program's long shards ahead of the short ones (ctest starts the costliest
# first), so they do not run alone at the end of a parallel run.
function(project_test_shards name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "ISOLATE;LABELS" ${ARGN})
  set(shards ${PROJECT_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  # SDL's dummy drivers: no window and no sound device is opened.
  # The OpenGL driver the hardware tests load at run time keeps blocks of
  # dynamic thread-local storage whose bounds the sanitizer's leak check at
  # exit now and then takes wrongly, crashing the check itself after every
  # case passed: the check leaves that storage out of its roots (the rest of
  # it stays).
  # llvmpipe, the OpenGL driver of the hardware tests, rasterises on the
  # test's own thread (LP_NUM_THREADS=0): ctest already runs a process per
  # core, and a thread pool per process as large as the machine spent
  # about a third more processor time on handing tiles about than on
  # drawing them. The pixels are the same.
  set(environment "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy" "ASAN_OPTIONS=intercept_tls_get_addr=0"
      "LP_NUM_THREADS=0")
  # A shard's own limit only catches a hang outside every case; a case
  # that hangs ends its shard after 300 s.
  set(properties TIMEOUT 1800)
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  set(isolated "")
  foreach(suite IN LISTS ARG_ISOLATE)
    # A parameterised suite's cases are named PREFIX/SUITE.CASE/N.
    set(patterns "${suite}.*:*/${suite}.*")
    add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${patterns})
    set_tests_properties(${name}.${suite} PROPERTIES ENVIRONMENT "${environment}" ${properties})
    list(APPEND isolated "${patterns}")
  endforeach()
  set(filter "")
  if(isolated)
    list(JOIN isolated ":" excluded)
    set(filter "--gtest_filter=-${excluded}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.shard_${number}_of_${shards})
    add_test(NAME ${test} COMMAND ${name} ${filter})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      ${properties})
  endforeach()
endfunction()

# project_test_program_defaults(NAME [targets...])
# What every GoogleTest program gets: the project's settings, the targets it
# tests, the test helpers and GoogleTest's main. Its files start with the
# precompiled header made once for test_support (tests/support), whose
# compile flags they share: parsing GoogleTest and the standard headers
# took a good part of each test file's compile. With PROJECT_UNITY_TESTS
# the files are compiled in unity batches: even with the precompiled
# header, every test file paid about a second for instantiating and
# compiling GoogleTest's templates again, more than most files' own code.
function(project_test_program_defaults name)
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} test_support GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM test_support)
  if(PROJECT_UNITY_TESTS)
    project_unity_batches(${name} ${PROJECT_UNITY_TEST_BATCH})
  endif()
  # Once every target and link is made: the links are followed then. (A
  # deferred call reads its arguments' variables when it runs: the name is
  # put in now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL project_test_layer_log_folder [[${name}]])")
endfunction()

# project_links_library(TARGET LIBRARY VARIABLE)
# Sets VARIABLE to TRUE when TARGET links LIBRARY, directly or through the
# libraries it links (a project library's DEPENDS too, where
# PROJECT_SHARED_ROOMS links the groups' shared libraries instead).
function(project_links_library target library variable)
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue next)
    # $<LINK_ONLY:name> and the like name the library inside.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" next "${next}")
    if(next STREQUAL library)
      set(${variable} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${next} OR next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    project_linked_items(${next} items)
    list(APPEND queue ${items})
  endwhile()
  set(${variable} FALSE PARENT_SCOPE)
endfunction()

# project_test_layer_log_folder(NAME)
# A test program that links the layer's core gets
# tests/support/layer_log_folder.cpp: the layer's log (Log.txt) goes into a
# folder of the program's own, removed at its end, instead of the folder
# the program runs in.
function(project_test_layer_log_folder name)
  project_links_library(${name} library_core links)
  if(links)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/layer_log_folder.cpp)
  endif()
endfunction()

# project_test(NAME SOURCES... [DEPENDS targets...] [SHARDS n] [COST c] [ISOLATE suites...])
# One GoogleTest program per subsystem library, run in shards
# (project_test_shards).
function(project_test name)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "SOURCES;DEPENDS;ISOLATE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_time_limit.cpp)
  project_test_program_defaults(${name} ${ARG_DEPENDS})
  project_test_shards(${name} SHARDS "${ARG_SHARDS}" COST "${ARG_COST}" ISOLATE ${ARG_ISOLATE})
endfunction()

# project_benchmark(NAME SOURCES... [DEPENDS targets...])
# Built when PROJECT_BUILD_BENCHMARKS is on (the release preset), never run
# by ctest.
function(project_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
endfunction()

# The fuzz tree (scripts/configure-fuzz.sh) compiles everything for
# libFuzzer and links the fuzz targets, and only them, with libFuzzer's main
# instead of the corpus driver: every other program, among them those the
# build itself runs (the shader packer), links as an ordinary one.
option(PROJECT_LIBFUZZER "Link the fuzz targets with libFuzzer (clang only)" OFF)

# project_fuzz_target(NAME [RANDOM_RUNS n] DEPENDS targets...)
# A fuzz target fuzz/NAME.cpp (the LLVMFuzzerTestOneInput entry point) built
# with the corpus driver and run by ctest as NAME.corpus over every file of
# fuzz/corpus/<NAME without "_fuzz">. With RANDOM_RUNS, also NAME.random:
# the corpus and then n variations of it made from a fixed seed. Fuzzing
# itself is done by hand in the fuzz tree, where NAME.corpus runs each
# input of the corpus once under libFuzzer (-runs=0 writes nothing into
# the kept corpus) and there is no NAME.random.
function(project_fuzz_target name)
  cmake_parse_arguments(ARG "" "RANDOM_RUNS" "DEPENDS" ${ARGN})
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${corpus})
  add_executable(${name} fuzz/${name}.cpp)
  project_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  if(PROJECT_LIBFUZZER)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}.corpus COMMAND ${name} -runs=0 ${corpus})
    return()
  endif()
  target_link_libraries(${name} PRIVATE test_fuzz_driver)
  add_test(NAME ${name}.corpus COMMAND ${name} ${corpus})
  if(ARG_RANDOM_RUNS)
    add_test(NAME ${name}.random COMMAND ${name} --random-runs=${ARG_RANDOM_RUNS} ${corpus})
  endif()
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
# labelled "onscreen", in one process. Without xvfb-run the program runs
# without a display and its cases skip.
function(project_onscreen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/onscreen_leaks.cpp
                         ${PROJECT_SOURCE_DIR}/tests/support/test_time_limit.cpp)
  project_test_program_defaults(${name} ${ARG_DEPENDS})
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run_on_screen.sh)
  project_test_shards(${name} SHARDS 1 LABELS onscreen)
endfunction()
