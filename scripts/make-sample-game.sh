#!/usr/bin/env bash
# Regenerates sample-game/ from tools/sample_game after a change that is
# meant; check the changed files in. Builds the generator in the checked tree.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset checked >/dev/null
cmake --build --preset checked --target generate_sample_game
build/checked/tools/sample_game/generate_sample_game sample-game
