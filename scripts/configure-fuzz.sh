#!/usr/bin/env bash
# Configures build/fuzz (or the folder given): every project target compiled with clang for
# libFuzzer (coverage, address and undefined-behaviour checks), the fuzz
# targets linked against libFuzzer's main instead of the corpus driver.
# Then, for example:
#   cmake --build build/fuzz -j4 --target image_load_fuzz
#   build/fuzz/tests/library/image/image_load_fuzz -rss_limit_mb=4096 corpus-copy/
#
# clang takes no code page but UTF-8 for narrow literals, so the compilers
# are small wrappers that drop -fexec-charset (narrow literals stay UTF-8:
# only message texts change, no decoder reads them). They also turn off
# constinit, which clang 14 cannot meet for a libstdc++ 12 std::string.
# Only the fuzz targets link in this tree: every other program also gets
# libFuzzer's main.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/fuzz}"
mkdir -p "$build/compilers"
for compiler in clang clang++; do
  extra=""
  [ "$compiler" = clang++ ] && extra="-Dconstinit="
  cat >"$build/compilers/$compiler" <<EOF
#!/bin/sh
for a do shift; case "\$a" in -fexec-charset=*) ;; *) set -- "\$@" "\$a";; esac; done
exec $(command -v "$compiler") $extra "\$@"
EOF
  chmod +x "$build/compilers/$compiler"
done
# Test programs cannot link while libFuzzer brings its own main, so the
# compiler checks only compile; the library folder is then not probed.
CC="$PWD/$build/compilers/clang" CXX="$PWD/$build/compilers/clang++" cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Checked \
  -DPROJECT_BUILD_BENCHMARKS=OFF \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
  -DCMAKE_LIBRARY_ARCHITECTURE="$(gcc -dumpmachine)" \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=fuzzer
