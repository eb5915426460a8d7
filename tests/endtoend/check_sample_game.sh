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
# A scenario that sets MOVIE_FRAMES="FRAME:FILE ..." names frames that show
# a movie of the game (FILE under its Data folder) filling the screen. They
# are held to the movie's own pictures as libtheora decodes them
# (compare_movie_frame): on the software path the frame must be one of
# them converted as that path converts movies (studio range), exactly; on
# a hardware path, whose device converts movies at full range, the picture
# the software path's frame in golden/NAME/ shows, converted again at full
# range, must equal the frame. They are not set beside the software
# path's frame by shares.
#
#   check_sample_game.sh GAME COMPARE_CAPTURE COMPARE_HEARD COMPARE_MOVIE_FRAME SAMPLE_GAME NAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$1
compare=$2
compare_heard=$3
compare_movie=$4
sample=$5
name=$6
scenario="$here/scenarios/$name.sh"
GOLDEN=""
LOGGED=""
SCROLLS_ALONG=""
NEAR_FRAMES=""
NEAR_WITHIN=0
HEARD_AGAIN=""
MOVIE_FRAMES=""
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
# Frames showing a movie, held to its pictures. The devices' filter works
# in the same fixed point as the re-conversion and meets it exactly, as a
# hardware path's frames meet their own pictures exactly: a difference of
# 1 is a change (a red factor of 1.43 in place of 1.402 moves the intro's
# sky by no more than that).
movie_frames=" "
for pair in $MOVIE_FRAMES; do
  frame=${pair%%:*}
  movie_frames+="$frame "
  file=$(printf 'frame-%05d.png' "$frame")
  if [ "$golden_root" = "golden" ]; then
    "$compare_movie" "$sample/Data/${pair#*:}" "$captures/$file" | sed "s|^$captures/|$name/|; s|$sample/Data/||" || failed=1
  else
    "$compare_movie" "$sample/Data/${pair#*:}" "$here/golden/${GOLDEN:-$name}/$file" --within 0 "$captures/$file" |
      sed "s|^$here/||; s|^$captures/|$name/|; s|$sample/Data/||" || failed=1
  fi
done
# The same frames on the software path: close, though rarely equal.
if [ "$golden_root" != "golden" ]; then
  pairs=()
  for frame in ${CAPTURES//,/ }; do
    [[ "$movie_frames" == *" $frame "* ]] && continue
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
