#!/usr/bin/env bash
# Installs what is missing, builds the checked tree and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset checked >/dev/null
cmake --build --preset checked
# Half as many tests again as there are cores: many of them wait for part
# of their run (a scripted game sleeps as it would play, a graphics start
# measures the display's refresh), and a core whose test waits picks up
# another.
cores=$(nproc)
ctest --preset checked -j "$((cores + (cores + 1) / 2))"
