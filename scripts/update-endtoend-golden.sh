#!/usr/bin/env bash
# Regenerates the end-to-end test's pictures (tests/endtoend/golden/NAME)
# after a change that is meant to change what the sample game shows: those
# of the scenarios named, or of every scenario. Look at every new picture
# before checking it in.
#
#   update-endtoend-golden.sh [--back-end d3d11|d3d9] [NAME...]
#
# With --back-end d3d11 the scenarios are played on Direct3D 11 (headless
# EGL) and the pictures go to tests/endtoend/golden-d3d11/NAME, with
# --back-end d3d9 on Direct3D 9 (chosen by the game's Game.ini) into
# tests/endtoend/golden-d3d9/NAME; scenarios
# that choose their own drawing path are left out, the recorded values stay
# with the software path's pictures, and the comparison of every new picture
# with the software path's (scripts/compare-endtoend-paths.sh) is written to
# build/checked/endtoend-BACK_END-against-software.md and shown: it names the
# frames below the check's floor and the lower floors in floors.txt that are
# no longer needed. The pictures keep the back buffer's alpha channel,
# below 255 where blended draws wrote it; the checks read only the colours,
# but a viewer that shows them over white makes those pixels look lighter.
set -euo pipefail
cd "$(dirname "$0")/.."
back_end="software"
if [ "${1:-}" = "--back-end" ]; then
  back_end=$2
  shift 2
fi
case "$back_end" in
  software) golden_root="tests/endtoend/golden" ;;
  d3d11 | d3d9) golden_root="tests/endtoend/golden-$back_end" ;;
  *) echo "The back end is software, d3d11 or d3d9, not $back_end." >&2; exit 2 ;;
esac
cmake --preset checked >/dev/null
cmake --build --preset checked --target Game compare_capture compare_movie_frame
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for file in tests/endtoend/scenarios/*.sh; do names+=("$(basename "$file" .sh)"); done
fi
for name in "${names[@]}"; do
  scenario="tests/endtoend/scenarios/$name.sh"
  # A scenario compared with another's pictures has none of its own.
  if grep -q '^GOLDEN=' "$scenario"; then
    echo "$name is compared with another scenario's pictures: nothing to update."
    continue
  fi
  if [ "$back_end" != "software" ] && grep -q '^DRAWING=' "$scenario"; then
    echo "$name chooses its own drawing path: not played on $back_end."
    continue
  fi
  folder="$golden_root/$name"
  ENDTOEND_BACK_END=$back_end bash tests/endtoend/run_sample_game.sh build/checked/game/Game sample-game \
    "$folder" "$scenario"
  if [ "$back_end" != "software" ]; then
    # The recorded values and the log are checked against the software
    # path's files and the run itself.
    rm -f "$folder/recorded-values.txt" "$folder/Log.txt"
  fi
  ls -l "$folder"
done
if [ "$back_end" != "software" ]; then
  report="build/checked/endtoend-$back_end-against-software.md"
  bash scripts/compare-endtoend-paths.sh "$back_end" > "$report"
  cat "$report"
  echo "Written to $report."
fi
