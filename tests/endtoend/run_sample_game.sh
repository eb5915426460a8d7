#!/bin/bash
# Plays the sample game as a scenario file (scenarios/*.sh) says, in a copy
# of its folder, with no window system (SDL's dummy video and audio
# drivers), and leaves the captured frames in CAPTURE_FOLDER:
#
#   run_sample_game.sh GAME SAMPLE_GAME CAPTURE_FOLDER SCENARIO_FILE [SOUND_FILE]
#
# With SOUND_FILE the game's sound goes to that file instead of a device, a
# sixtieth of a second of it for each frame (see platform/README.md).
#
# A scenario that sets VARIANT plays the sample game with the files of
# variants/VARIANT laid over it.
#
# The drawing path is always chosen: software, unless the scenario sets
# DRAWING="hardware" (or "", the player's own default) or ENDTOEND_BACK_END
# chooses a hardware back end for every scenario (back_end.sh), which may
# also give the copy a Game.ini (GAME_INI, its text; none by default).
# OPENGL="none" hides EGL's vendors as well, so that no OpenGL context can
# be made at all (the dummy video driver has none); OPENGL="processor"
# makes Mesa draw on the processor (LIBGL_ALWAYS_SOFTWARE), as on a machine
# without a GPU. A
# scenario that sets LOGGED gets the game's log (Log.txt, written in a test
# play) into CAPTURE_FOLDER.
#
# READ_ONLY="yes" makes the game's copy read-only, files and folders (for
# root too: the game then runs without the capabilities that pass over
# file permissions), as a game installed where its user cannot write.
# OUTPUT="closed" sends the game's standard output and error to a pipe
# whose reader has already gone, as a launcher that exited leaves them.
#
# Fails when the game does not end by itself after the last frame within
# the time limit (it hangs), ends with an error, or a capture, the
# recorded values or the sound file are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
VARIANT=""
DRAWING="software"
OPENGL=""
LOGGED=""
GAME_INI=""
READ_ONLY=""
OUTPUT=""
# shellcheck disable=SC1090  # the scenario is an argument
source "$4"
# shellcheck disable=SC1091  # beside this file
source "$here/back_end.sh"
game=$(realpath "$1")
sample=$(realpath "$2")
mkdir -p "$3"
captures=$(realpath "$3")

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cp -r "$sample" "$work/game"
if [ -n "$VARIANT" ]; then cp -r "$here/variants/$VARIANT/." "$work/game"; fi
if [ -n "$GAME_INI" ]; then printf '%s\n' "$GAME_INI" > "$work/game/Game.ini"; fi
runner=()
if [ -n "$READ_ONLY" ]; then
  chmod -R a-w "$work/game"
  # shellcheck disable=SC2054  # one argument, a list of capabilities
  if [ "$(id -u)" -eq 0 ]; then runner=(setpriv --bounding-set=-dac_override,-fowner); fi
fi
rm -f "$captures"/frame-*.png "$captures/$RECORDED"

# The game's temporary files (its own folder for them, its window's lock)
# go with the copy, whatever way the game ends.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy RUZIV_DRAWING=$DRAWING
case "$OPENGL" in
  none) export __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent ;;
  processor) export LIBGL_ALWAYS_SOFTWARE=1 ;;
esac
# Off the software path (on the hardware path, or on the player's default,
# which looks at the OpenGL there is) the OpenGL driver, loaded at run
# time, has blocks of dynamic thread-local storage whose bounds the leak
# check at the game's end (a sanitised build) now and then takes wrongly
# and reads from a small address: the check itself crashes and the game
# ends with code 1. So the check leaves dynamic thread-local storage out of
# its roots there; the rest of it stays.
#
# llvmpipe draws on the game's own thread there (LP_NUM_THREADS=0): the
# scenarios run side by side, a process per core, and a thread pool of its
# own in each cost more processor time than it saved. The pixels are the
# same.
if [ "$DRAWING" != "software" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
  export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
fi
export RUZIV_AUTOMATION_FRAMES=$FRAMES RUZIV_AUTOMATION_KEYS=$KEYS
export RUZIV_AUTOMATION_CAPTURES=$CAPTURES RUZIV_AUTOMATION_CAPTURE_FOLDER=$captures
sound=${5:-}
if [ -n "$sound" ]; then
  rm -f "$sound"
  export RUZIV_AUTOMATION_SOUND_FILE=$sound
fi
# The game's output: this script's, or a pipe nobody reads any more (a
# FIFO whose only reader is closed once the game's end is open).
output=1
errors=2
if [ "$OUTPUT" = "closed" ]; then
  mkfifo "$work/output"
  exec {reader}<>"$work/output"
  exec {output}>"$work/output"
  exec {reader}<&-
  errors=$output
fi
status=0
# shellcheck disable=SC2086  # the arguments are words
(cd "$work/game" && "${runner[@]}" timeout --kill-after=10 "$TIME_LIMIT" "$game" $GAME_ARGS 1>&"$output" 2>&"$errors") ||
  status=$?
if [ "$OUTPUT" = "closed" ]; then exec {output}>&-; fi
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "The game did not end within $TIME_LIMIT s of its start: it hangs." >&2
  exit 1
fi
if [ -n "$LOGGED" ] && [ -f "$work/game/Log.txt" ]; then cp "$work/game/Log.txt" "$captures/Log.txt"; fi
if [ "$status" -ne 0 ]; then
  if [ "$status" -eq 141 ]; then echo "A write to its closed output ended the game (SIGPIPE)." >&2; fi
  echo "The game ended with exit code $status." >&2
  [ -f "$work/game/Game_ErrorLog.txt" ] && iconv -f CP932 -t UTF-8 "$work/game/Game_ErrorLog.txt" >&2
  exit 1
fi
if [ ! -s "$captures/$RECORDED" ]; then
  echo "The game recorded no values." >&2
  exit 1
fi
if [ -n "$sound" ] && [ ! -s "$sound" ]; then
  echo "The game wrote no sound." >&2
  exit 1
fi
for frame in ${CAPTURES//,/ }; do
  file=$(printf '%s/frame-%05d.png' "$captures" "$frame")
  if [ ! -f "$file" ]; then
    echo "Frame $frame was not captured: the game ended before it or never drew it." >&2
    exit 1
  fi
done
