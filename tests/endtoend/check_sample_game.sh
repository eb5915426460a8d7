#!/bin/bash
# One end-to-end scenario: plays the sample game as scenarios/NAME.sh says
# (run_sample_game.sh) and compares every captured frame with its
# checked-in picture in golden/NAME/, and the values the game recorded
# meanwhile with golden/NAME/recorded-values.txt. After a change that is
# meant to change them, regenerate the pictures with
# scripts/update-endtoend-golden.sh and look at them before checking in.
# A scenario that sets HEARD_AGAIN="A-B:C-D" has the game's sound written
# too, and the sound of frames A-B must not be silent and must be heard
# before in frames C-D (compare_heard). One that sets GOLDEN="OTHER" is
# compared with golden/OTHER/ (the same play on another path must give the
# same frames), and one that sets LOGGED must have that text in the game's
# log (a UTF-8 file).
#
# With ENDTOEND_BACK_END="d3d11" or "d3d9" (back_end.sh) the game draws on
# Direct3D 11 or Direct3D 9, its frames are compared with
# golden-BACK_END/NAME/, and each is also set beside the software path's
# picture of the same frame in golden/NAME/: the shares of pixels equal and
# within 2 per channel are printed, and a frame with fewer than
# ENDTOEND_PATHS_FLOOR per cent (default 90) within 2 fails, unless
# golden-BACK_END/NAME/floors.txt gives that frame a lower floor (lines
# "FRAME PER_CENT REASON").
#
#   check_sample_game.sh GAME COMPARE_CAPTURE COMPARE_HEARD SAMPLE_GAME NAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1
compare=$2
compare_heard=$3
sample=$4
name=$5
scenario="$here/scenarios/$name.sh"
GOLDEN=""
LOGGED=""
SCROLLS_ALONG=""
NEAR_FRAMES=""
NEAR_WITHIN=0
HEARD_AGAIN=""
golden_root="golden"
# shellcheck disable=SC1090  # one of the scenarios
source "$scenario"
# shellcheck disable=SC1091  # beside this file
source "$here/back_end.sh"
golden="$here/$golden_root/${GOLDEN:-$name}"
captures=$(mktemp -d)
trap 'rm -rf "$captures"' EXIT

sound=""
[ -n "$HEARD_AGAIN" ] && sound="$captures/sound.raw"
bash "$here/run_sample_game.sh" "$game" "$sample" "$captures" "$scenario" "$sound"
failed=0
# One comparing process for all of the play's frames.
pairs=()
for frame in ${CAPTURES//,/ }; do
  file=$(printf 'frame-%05d.png' "$frame")
  if [ ! -f "$golden/$file" ]; then
    echo "$golden_root/${GOLDEN:-$name}/$file is missing." >&2
    failed=1
  else
    pairs+=("$captures/$file" "$golden/$file")
  fi
done
if [ ${#pairs[@]} -gt 0 ] && ! "$compare" "${pairs[@]}"; then
  failed=1
fi
# The values the game recorded (the view's scroll, the hero's place): the
# same on every back end, so only the software path's pictures keep them.
if ! diff -u "$here/golden/${GOLDEN:-$name}/$RECORDED" "$captures/$RECORDED" >&2; then
  echo "The recorded values differ from golden/${GOLDEN:-$name}/$RECORDED." >&2
  failed=1
fi
# Frames that must stay close to another captured frame of the same run:
# pairs REFERENCE:FRAME, each colour channel within NEAR_WITHIN.
for pair in $NEAR_FRAMES; do
  reference=$(printf 'frame-%05d.png' "${pair%%:*}")
  frame=$(printf 'frame-%05d.png' "${pair##*:}")
  if ! "$compare" --within "$NEAR_WITHIN" "$captures/$frame" "$captures/$reference"; then
    echo "Frame ${pair##*:} is not close to frame ${pair%%:*}." >&2
    failed=1
  fi
done
for axis in $SCROLLS_ALONG; do
  if [ "$(awk -v axis="$axis" '$3 == axis { print $4 }' "$captures/$RECORDED" | sort -u | wc -l)" -lt 2 ]; then
    echo "The view never scrolled along $axis while the hero walked." >&2
    failed=1
  fi
done
if [ -n "$HEARD_AGAIN" ] && ! "$compare_heard" "$sound" "$HEARD_AGAIN"; then
  failed=1
fi
# The same frames on the software path: close, though rarely equal.
if [ "$golden_root" != "golden" ]; then
  pairs=()
  for frame in ${CAPTURES//,/ }; do
    file=$(printf 'frame-%05d.png' "$frame")
    floor=""
    if [ -f "$golden/floors.txt" ]; then floor=$(awk -v frame="$frame" '$1 == frame { print $2 }' "$golden/floors.txt"); fi
    pairs+=(--share "${floor:-${ENDTOEND_PATHS_FLOOR:-90}}" "$captures/$file" "$here/golden/${GOLDEN:-$name}/$file")
  done
  if [ ${#pairs[@]} -gt 0 ] && ! "$compare" "${pairs[@]}" | sed "s|^$captures/|$name/|"; then
    failed=1
  fi
fi
if [ -n "$LOGGED" ] && ! grep -qF "$LOGGED" "$captures/Log.txt" 2>/dev/null; then
  echo "The game's log does not say: $LOGGED" >&2
  failed=1
fi
exit $failed
