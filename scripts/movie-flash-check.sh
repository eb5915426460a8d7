#!/usr/bin/env bash
# Plays the sample game's intro movie in a window, as a player plays it
# (real clock, no scripted keys), and looks for a flash: a screen shot
# brighter than the shots around it, as when the movie was drawn onto
# itself. Never run by the tests.
#
#   bash scripts/movie-flash-check.sh [--back-end d3d9|d3d11|software] [--plays N]
#                                     [--seconds S] [--period-ms P] [--fade-step F]
#                                     [--parallel J] [--tree release|checked] [--keep DIR]
#                                     [--no-build]
#
# Each play runs the tree's Game on a fresh copy of the sample game, on a
# virtual X server of its own whose screen is the game's window (640 x 480),
# and dumps the screen (xwd -root) every P milliseconds (25) for the first S
# seconds (4) of the picture, from the first shot that is not black. Each
# shot's brightness is the sum of its red, green and blue means (0-765).
# A shot brighter than both the darkest of the 8 shots before it and the
# darkest of the 8 after it by more than the fade step is a flash. The fade
# step is the intro's own: its sky's glow and its name's fade-in raise the
# picture's brightness by at most 2.65 from one movie frame to the next
# (frames 25 to 26 as drawn) and by at most 18.6 over 8 frames (frames 19
# to 27), so F is 19 by default. A movie drawn onto itself adds a whole
# frame, 200 or more. On a busy machine the game can stall on one frame of
# the movie and then jump to its last ones just before the darker title:
# those few shots count too, at the movie's own brightness (excess under
# 200); the dumps kept show which it was.
#
# The fade step holds only while the 8 shots on either side of a shot see
# no more of the movie than 8 of its frames: the intro runs at 15 frames a
# second, so any 9 shots in a row must span at most 8 x 66.7 = 533 ms (a
# mean period of 67 ms; 25 ms shots span 200 ms). A busy machine takes its
# shots further apart, and 8 of them then see the fade rise by more than
# the step. A play whose shots span more anywhere is "not judged": it
# prints the widest span, the median period and the largest gap between
# shots, and no count of flashes.
#
# It prints each play's shots, flashes, largest excess (the largest amount
# by which a shot is brighter than the brighter of those two darkest
# shots) and median period, or why it was not judged, then the totals. It
# exits with 1 when a judged play flashed, with 3 when none did but a play
# was not judged or showed no picture, and with 0 when every play was
# judged and none flashed. Each play's brightness list (brightness.txt) is
# kept under --keep (default build/movie-flash/<back end>-<time>), with
# the dumps of its first 10 flashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/own-x-server.sh
source "$root/scripts/own-x-server.sh"
# shellcheck source=scripts/tree-game.sh
source "$root/scripts/tree-game.sh"

tree=release
back_end=d3d9
plays=16
seconds=4
period_ms=25
fade_step=19
parallel=1
keep=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --back-end) back_end=$2; shift 2 ;;
    --plays) plays=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --period-ms) period_ms=$2; shift 2 ;;
    --fade-step) fade_step=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --tree) tree=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "movie-flash-check.sh: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
case "$tree" in release|checked) ;; *) echo "movie-flash-check.sh: --tree is release or checked" >&2; exit 2 ;; esac
case "$back_end" in software|d3d11|d3d9) ;; *) echo "movie-flash-check.sh: --back-end is software, d3d11 or d3d9" >&2; exit 2 ;; esac
for tool in Xvfb xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "movie-flash-check.sh: $tool is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

tree_game "$tree" "$build"
keep_folder "$keep" "$root/build/movie-flash/$back_end-$(date +%Y%m%d-%H%M%S)"
shots="python3 $root/scripts/screen_shots.py"

# One play; its judgement's last line goes to play-N/result.txt.
play() {
  local i=$1
  local dir
  dir=$(printf '%s/play-%03d' "$keep" "$i")
  rm -rf "$dir"
  mkdir -p "$dir/shots" "$dir/tmp"
  cp -r "$root/sample-game" "$dir/game"
  if [ "$back_end" = d3d9 ]; then echo "Old_DirectX_Use=1" > "$dir/game/Game.ini"; fi
  (
    export SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1 TMPDIR=$dir/tmp XDG_CACHE_HOME=$dir/cache
    # The OpenGL driver makes only the last folder of its cache's path.
    export MESA_SHADER_CACHE_DIR=$dir/cache/mesa_shader_cache
    mkdir -p "$MESA_SHADER_CACHE_DIR"
    if [ "$back_end" = software ]; then export RUZIV_DRAWING=software; else export RUZIV_DRAWING=hardware; fi
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY RUZIV_AUTOMATION_FRAMES RUZIV_AUTOMATION_KEYS
    if ! start_own_x_server "$dir" 640x480x24; then echo "no X server started" > "$dir/result.txt"; exit 0; fi
    (cd "$dir/game" && exec "$game") > "$dir/stdout.txt" 2> "$dir/stderr.txt" &
    local gpid=$!
    # A dump the server refused now and then (as while the window comes up)
    # leaves its complaint in shoot.txt but is only left out; the play has no
    # picture only when the shooter gives up.
    local shot=0
    $shots shoot "$dir/shots" --seconds "$seconds" --period-ms "$period_ms" 2> "$dir/shoot.txt" || shot=$?
    kill -TERM "$gpid" 2>/dev/null || true
    local waited=0
    while kill -0 "$gpid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$(( waited + 1 )); done
    kill -KILL "$gpid" 2>/dev/null || true
    wait "$gpid" 2>/dev/null || true
    stop_own_x_server
    if [ "$shot" -ne 0 ]; then
      echo "no picture: $(tail -n 1 "$dir/shoot.txt")" > "$dir/result.txt"
    else
      $shots judge "$dir/shots" --fade-step "$fade_step" --movie-fps 15 --prune > "$dir/brightness.txt" || true
      tail -1 "$dir/brightness.txt" > "$dir/result.txt"
    fi
  )
  rm -rf "$dir/game" "$dir/tmp" "$dir/cache"
  if ! grep -q '^shots ' "$dir/result.txt" || grep -q '^shots .* flashes 0 ' "$dir/result.txt"; then rm -rf "$dir/shots"; fi
  printf 'play %d: %s\n' "$i" "$(cat "$dir/result.txt")"
}

echo "movie-flash-check: $plays plays of the intro, $tree tree, $back_end, windowed, ${seconds} s each, a shot every ${period_ms} ms, fade step $fade_step"
echo "movie-flash-check: kept in $keep"
running=0
for (( i = 1; i <= plays; i++ )); do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$(( running - 1 ))
  fi
  play "$i" &
  running=$(( running + 1 ))
done
wait || true

total=0 judged=0 not_judged=0 flashed=0 flashes=0 shots_total=0 largest=""
for result in "$keep"/play-*/result.txt; do
  total=$(( total + 1 ))
  if grep -q '^not judged' "$result"; then not_judged=$(( not_judged + 1 )); continue; fi
  read -r word shot_count _ flash_count _ excess _ < "$result" || true
  [ "$word" = shots ] || continue
  judged=$(( judged + 1 ))
  shots_total=$(( shots_total + shot_count ))
  flashes=$(( flashes + flash_count ))
  [ "$flash_count" -gt 0 ] && flashed=$(( flashed + 1 ))
  if [ "$excess" != - ] && { [ -z "$largest" ] || awk "BEGIN { exit !($excess > $largest) }"; }; then
    largest=$excess
  fi
done
printf 'movie-flash-check: %s, %d plays: %d judged (%d shots, %d flashes in %d plays, largest excess %s, fade step %s), %d not judged (shots too far apart), %d without a picture\n' \
  "$back_end" "$total" "$judged" "$shots_total" "$flashes" "$flashed" "${largest:--}" "$fade_step" "$not_judged" \
  $(( total - judged - not_judged ))
if [ "$flashed" -gt 0 ]; then exit 1; fi
if [ "$judged" -ne "$total" ]; then exit 3; fi
