# Use ccache whenever it is installed: cold CI builds stay the same, repeated
# builds on a developer's machine get much faster. The test programs include
# a precompiled header; ccache caches such compiles only when told to accept
# the header's recorded macros and time stamps (and with -fpch-preprocess,
# which the test programs get), so the launcher sets that for the compiles
# it runs, whatever the user's own ccache settings say.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_ccache_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros
      "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER "${_ccache_launcher}" CACHE STRING "")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${_ccache_launcher}" CACHE STRING "")
endif()
