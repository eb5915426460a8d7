# Every outside library comes from a Debian package (scripts/install-deps.sh).
# A missing one stops the configure step and names the package to install.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# project_require_pkg(<prefix> <pkg-config module> <Debian package>)
# Creates PkgConfig::<prefix>.
macro(project_require_pkg prefix module debian_package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR
      "The library '${module}' was not found. Install the Debian package "
      "'${debian_package}' (scripts/install-deps.sh installs everything the build needs).")
  endif()
endmacro()

project_require_pkg(ZLIB zlib zlib1g-dev)
project_require_pkg(MINIZIP minizip libminizip-dev)
project_require_pkg(PNG libpng libpng-dev)
project_require_pkg(JPEG libjpeg libjpeg62-turbo-dev)
project_require_pkg(TIFF libtiff-4 libtiff-dev)
project_require_pkg(OGG ogg libogg-dev)
project_require_pkg(VORBIS vorbisfile libvorbis-dev)
project_require_pkg(THEORA theoradec libtheora-dev)
# The tests encode their own Ogg Theora movies.
project_require_pkg(THEORAENC theoraenc libtheora-dev)
project_require_pkg(OPUSFILE opusfile libopusfile-dev)
# The tests encode their own Ogg Vorbis and Opus data.
project_require_pkg(VORBISENC vorbisenc libvorbis-dev)
project_require_pkg(VORBISCODEC vorbis libvorbis-dev)
project_require_pkg(OPUS opus libopus-dev)
project_require_pkg(MP3LAME lame libmp3lame-dev)
project_require_pkg(SDL2 sdl2 libsdl2-dev)
# Xlib, for the end of the process when the display is lost (SDL loads it
# itself and leaves its failure to Xlib's default).
project_require_pkg(X11 x11 libx11-dev)
# The OpenGL core under the Direct3D stand-ins: every GL and EGL function
# through libepoxy; contexts without a window system from EGL.
project_require_pkg(EPOXY epoxy libepoxy-dev)
project_require_pkg(EGL egl libegl-dev)
# The dialogs of the user32 stand-in.
project_require_pkg(GTK3 gtk+-3.0 libgtk-3-dev)
# The platform's sound converters: MP3 through libmpg123, everything Media
# Foundation decodes through FFmpeg's libraries.
project_require_pkg(MPG123 libmpg123 libmpg123-dev)
project_require_pkg(AVFORMAT libavformat libavformat-dev)
project_require_pkg(AVCODEC libavcodec libavcodec-dev)
project_require_pkg(AVUTIL libavutil libavutil-dev)
project_require_pkg(SWRESAMPLE libswresample libswresample-dev)
# Movie pictures in pixel formats neither platform player has a layout for.
project_require_pkg(SWSCALE libswscale libswscale-dev)
project_require_pkg(FREETYPE freetype2 libfreetype-dev)
project_require_pkg(FONTCONFIG fontconfig libfontconfig-dev)
project_require_pkg(HARFBUZZ harfbuzz libharfbuzz-dev)
project_require_pkg(CURL libcurl libcurl4-openssl-dev)
# The outside MIDI player's stand-in.
project_require_pkg(FLUIDSYNTH fluidsynth libfluidsynth-dev)

if(PROJECT_BUILD_TESTS)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest was not found. Install the Debian packages 'libgtest-dev' and 'libgmock-dev'.")
  endif()
  include(GoogleTest)
endif()
if(PROJECT_BUILD_BENCHMARKS)
  find_package(benchmark)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "Google Benchmark was not found. Install the Debian package 'libbenchmark-dev'.")
  endif()
endif()
