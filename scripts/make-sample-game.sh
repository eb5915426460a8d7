#!/usr/bin/env bash
# Regenerates sample-game/ from tools/sample_game after a change that is
# meant, and the files of its 320 x 240 variant that the end-to-end tests lay
# over it (tests/endtoend/variants/small-screen/); check the changed files
# in. Builds the generator in the checked tree.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset checked >/dev/null
cmake --build --preset checked --target generate_sample_game
build/checked/tools/sample_game/generate_sample_game sample-game
build/checked/tools/sample_game/generate_sample_game --small-screen tests/endtoend/variants/small-screen
