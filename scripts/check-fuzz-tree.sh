#!/usr/bin/env bash
# Checks that a fresh fuzz tree still configures and builds: in a folder of
# its own, which it removes afterwards, it configures the tree
# (scripts/configure-fuzz.sh), builds a shader package, whose packer the
# build runs as an ordinary program, and one fuzz target linked with
# libFuzzer, and runs that target once over its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
tree=$(mktemp -d build/fuzz-check.XXXXXX)
trap 'rm -rf "$tree"' EXIT
bash scripts/configure-fuzz.sh "$tree" >/dev/null
cmake --build "$tree" --target d3d11_basic_shaders_generate archive_head_fuzz
"$tree/tests/library/file/archive_head_fuzz" -runs=0 tests/library/file/fuzz/corpus/archive_head
echo "The fuzz tree configures and builds."
