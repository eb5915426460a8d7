#!/usr/bin/env bash
# Configures build/fuzz (or the folder given): every project target compiled with clang for
# libFuzzer (coverage, address and undefined-behaviour checks), the fuzz
# targets, and only they, linked against libFuzzer's main instead of the
# corpus driver. Then, for example:
#   cmake --build build/fuzz -j4 --target image_load_fuzz
#   build/fuzz/tests/library/image/image_load_fuzz -rss_limit_mb=4096 corpus-copy/
#
# clang takes no code page but UTF-8 for narrow literals, so the compilers
# are small wrappers that drop -fexec-charset (narrow literals stay UTF-8:
# only message texts change, no decoder reads them). They also turn off
# constinit, which clang 14 cannot meet for a libstdc++ 12 std::string,
# and let constant evaluation run longer than clang's default million
# steps, which the search for the interpreter's inline-form table
# (game/interpreter/inline_forms.h) needs twice over; gcc allows far more.
# Every other program (the tests, the player, and the shader packer the
# build runs) links as an ordinary program: the address sanitizer's runtime
# answers the coverage calls compiled into it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/fuzz}"
bash scripts/install-deps.sh --fuzz
mkdir -p "$build/compilers"
for compiler in clang clang++; do
  extra=""
  [ "$compiler" = clang++ ] && extra="-Dconstinit= -fconstexpr-steps=16777216"
  cat >"$build/compilers/$compiler" <<EOF
#!/bin/sh
for a do shift; case "\$a" in -fexec-charset=*) ;; *) set -- "\$@" "\$a";; esac; done
exec $(command -v "$compiler") $extra "\$@"
EOF
  chmod +x "$build/compilers/$compiler"
done
# The compiler checks link without the sanitizers, so nothing answers the
# coverage calls there: they only compile, and the library folder is then
# not probed.
CC="$PWD/$build/compilers/clang" CXX="$PWD/$build/compilers/clang++" cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Checked \
  -DPROJECT_BUILD_BENCHMARKS=OFF \
  -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
  -DCMAKE_LIBRARY_ARCHITECTURE="$(gcc -dumpmachine)" \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DPROJECT_LIBFUZZER=ON
