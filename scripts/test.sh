#!/usr/bin/env bash
# Installs what is missing, builds the checked tree and runs every test:
# ctest runs all but the GoogleTest programs' shards (the plays, the fuzz
# corpora, the suites kept in processes of their own, the scripts' checks),
# then the GoogleTest programs' tests run in place of the shards, each once,
# in a shuffled order, a program whole in one process or, the largest, in a
# few among which its tests are dealt at random (run-shuffled-tests.sh): one
# that leans on what another left behind fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
cmake --preset checked >/dev/null
cmake --build --preset checked
ctest --preset checked -j "$(nproc)" -E '\.shard_[0-9]+_of_[0-9]+$'
bash scripts/run-shuffled-tests.sh build/checked
