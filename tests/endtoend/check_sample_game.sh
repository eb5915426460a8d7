#!/bin/bash
# The end-to-end test: plays the sample game (run_sample_game.sh) and
# compares every captured frame with its checked-in picture in golden/, and
# the values the game recorded meanwhile with golden/recorded-values.txt.
# After a change that is meant to change them, regenerate the pictures with
# scripts/update-endtoend-golden.sh and look at them before checking in.
#
#   check_sample_game.sh GAME COMPARE_CAPTURE SAMPLE_GAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scenario.sh"
game=$1
compare=$2
sample=$3
captures=$(mktemp -d)
trap 'rm -rf "$captures"' EXIT

bash "$here/run_sample_game.sh" "$game" "$sample" "$captures"
failed=0
for frame in ${CAPTURES//,/ }; do
  name=$(printf 'frame-%05d.png' "$frame")
  if [ ! -f "$here/golden/$name" ]; then
    echo "golden/$name is missing." >&2
    failed=1
  elif ! "$compare" "$captures/$name" "$here/golden/$name"; then
    failed=1
  fi
done
# The values the game recorded (the view's scroll, the hero's place), and
# the walk must have scrolled the view both ways.
if ! diff -u "$here/golden/$RECORDED" "$captures/$RECORDED" >&2; then
  echo "The recorded values differ from golden/$RECORDED." >&2
  failed=1
fi
for axis in scroll_x scroll_y; do
  if [ "$(awk -v axis=$axis '$3 == axis { print $4 }' "$captures/$RECORDED" | sort -u | wc -l)" -lt 2 ]; then
    echo "The view never scrolled along $axis while the hero walked." >&2
    failed=1
  fi
done
exit $failed
