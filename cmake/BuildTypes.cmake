# "Checked": the tree the tests run in. Optimised a little so that the tests
# stay quick, with address and undefined-behaviour checks that stop at the
# first fault. Line tables only (-g1): the sanitizers' reports and a
# debugger's backtrace still name every function, file and line, while full
# debug information (types and variables) made the tests' compile and the
# tree several times larger. The undefined-behaviour checks leave out
# object-size: it tests that each access through a pointer lies inside the
# object, which the address checks already test at every load and store
# (they also catch what lies between objects), and its inline checks cost
# about a tenth of every file's compile. Nor do the address checks put each
# function's locals in frames that outlive a return: that catches a use
# after return only when the run asks for it (detect_stack_use_after_return,
# off by default, and no test sets it), yet every function paid for it in
# its compile.
set(_checked_flags "-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize=object-size -fno-sanitize-recover=undefined --param=asan-use-after-return=0")
set(CMAKE_C_FLAGS_CHECKED "${_checked_flags}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_CHECKED "${_checked_flags}" CACHE STRING "" FORCE)
# lld, when installed, links in well under half the processor time of the
# default linker.
find_program(PROJECT_LLD ld.lld)
set(_sanitizer_linker "")
if(PROJECT_LLD)
  set(_sanitizer_linker "-fuse-ld=lld ")
endif()
set(CMAKE_EXE_LINKER_FLAGS_CHECKED "${_sanitizer_linker}-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_CHECKED "${_sanitizer_linker}-fsanitize=address,undefined" CACHE STRING "" FORCE)

# "Tsan": the thread sanitizer, for the lock and thread tests (run by hand:
# cmake --preset tsan && cmake --build --preset tsan && ctest --preset tsan).
set(_tsan_flags "-O1 -g1 -fno-omit-frame-pointer -fsanitize=thread")
set(CMAKE_C_FLAGS_TSAN "${_tsan_flags}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_TSAN "${_tsan_flags}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TSAN "${_sanitizer_linker}-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "${_sanitizer_linker}-fsanitize=thread" CACHE STRING "" FORCE)

# "Release": what players run.
set(CMAKE_C_FLAGS_RELEASE "-O2 -g" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g" CACHE STRING "" FORCE)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Checked CACHE STRING "Checked, Tsan or Release" FORCE)
endif()
