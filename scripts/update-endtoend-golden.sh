#!/usr/bin/env bash
# Regenerates the end-to-end test's pictures (tests/endtoend/golden/NAME)
# after a change that is meant to change what the sample game shows: those
# of the scenarios named, or of every scenario. Look at every new picture
# before checking it in.
#
#   update-endtoend-golden.sh [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset checked >/dev/null
cmake --build --preset checked --target Game
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for file in tests/endtoend/scenarios/*.sh; do names+=("$(basename "$file" .sh)"); done
fi
for name in "${names[@]}"; do
  # A scenario compared with another's pictures has none of its own.
  if grep -q '^GOLDEN=' "tests/endtoend/scenarios/$name.sh"; then
    echo "$name is compared with another scenario's pictures: nothing to update."
    continue
  fi
  bash tests/endtoend/run_sample_game.sh build/checked/game/Game sample-game \
    "tests/endtoend/golden/$name" "tests/endtoend/scenarios/$name.sh"
  ls -l "tests/endtoend/golden/$name"
done
