# Fails when code above the platform layer includes an operating-system,
# SDL or other platform-backing header itself. Everything of that kind must
# go through platform/, so that the game and the layer stay portable and
# testable with the stand-ins.
#
#   cmake -DROOT=<source root> -P CheckFence.cmake

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(forbidden
  "SDL[^>\"]*" "X11/[^>\"]*" "xcb/[^>\"]*"
  "unistd\\.h" "pthread\\.h" "fcntl\\.h" "dirent\\.h" "dlfcn\\.h" "iconv\\.h" "langinfo\\.h"
  "poll\\.h" "termios\\.h" "spawn\\.h" "netdb\\.h" "semaphore\\.h" "glob\\.h" "fnmatch\\.h"
  "sys/[^>\"]*" "netinet/[^>\"]*" "arpa/[^>\"]*" "linux/[^>\"]*"
  "ft2build\\.h" "freetype/[^>\"]*" "fontconfig/[^>\"]*" "hb\\.h" "hb-[^>\"]*" "harfbuzz/[^>\"]*" "curl/[^>\"]*"
  "windows\\.h" "mpg123\\.h" "lame/[^>\"]*" "libavformat/[^>\"]*" "libavcodec/[^>\"]*" "libavutil/[^>\"]*"
  "libswresample/[^>\"]*" "libswscale/[^>\"]*" "gtk/[^>\"]*" "gdk/[^>\"]*" "glib\\.h" "glib-object\\.h" "pango/[^>\"]*")
list(JOIN forbidden "|" alternatives)
set(pattern "#[ \t]*include[ \t]*[<\"](${alternatives})[>\"]")

set(violations "")
foreach(area game library config)
  file(GLOB_RECURSE sources
    "${ROOT}/${area}/*.h" "${ROOT}/${area}/*.hpp" "${ROOT}/${area}/*.inc"
    "${ROOT}/${area}/*.c" "${ROOT}/${area}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      string(APPEND violations "  ${shown}: ${line}\n")
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR
    "These files include platform headers directly; call the stand-ins under platform/ instead:\n${violations}")
endif()
message(STATUS "No file above the platform layer includes a platform header.")
