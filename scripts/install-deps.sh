#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing that
# is already there. Safe to run again and again; needs root (or sudo).
# With --fuzz, also what the fuzz tree needs (scripts/configure-fuzz.sh).
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  lld  # links the checked tree's large test programs much faster than the default linker
  zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libtiff-dev
  libogg-dev libvorbis-dev libtheora-dev libopus-dev libopusfile-dev
  libmpg123-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  libmp3lame-dev  # the tests' MP3 encoder only
  libsdl2-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev libcurl4-openssl-dev
  libx11-dev  # Xlib: the window stand-in ends the process on a lost display
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri  # the OpenGL core: GL through libepoxy, EGL, Mesa's llvmpipe
  xvfb xauth x11-apps  # the on-screen tests: a virtual X display (xvfb-run) and xwd
  libdeflate-dev  # the archive decoding benchmark's reference only
  libgtk-3-dev  # the dialogs of the user32 stand-in
  libfluidsynth-dev timgm6mb-soundfont  # the outside MIDI player's stand-in and its General MIDI soundfont
  openssl python3  # the download tests' local HTTPS server and its self-signed certificate
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-14-dev)  # clang 14's sanitizers and libFuzzer
fi

missing=()
for p in "${packages[@]}"; do
  # dpkg-query answers "install ok installed" only for a package that is fully set up.
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
