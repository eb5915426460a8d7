#!/usr/bin/env bash
# Regenerates the end-to-end test's pictures (tests/endtoend/golden) after a
# change that is meant to change what the sample game shows. Look at every
# new picture before checking it in.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset checked >/dev/null
cmake --build --preset checked --target Game
bash tests/endtoend/run_sample_game.sh build/checked/game/Game sample-game tests/endtoend/golden
ls -l tests/endtoend/golden
