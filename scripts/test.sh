#!/usr/bin/env bash
# Installs what is missing, builds the checked tree and runs every test,
# then every test program once more in a shuffled order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset checked >/dev/null
cmake --build --preset checked
ctest --preset checked -j "$(nproc)"
bash scripts/run-shuffled-tests.sh build/checked
