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
# to 27); 8 shots, each less than a movie frame (67 ms) apart, see no more
# of it than that, so F is 19 by default. A movie drawn onto itself adds a
# whole frame, 200 or more. On a busy machine the game can stall on one
# frame of the movie and then jump to its last ones just before the darker
# title: those few shots count too, at the movie's own brightness (excess
# under 200); the dumps kept show which it was.
#
# It prints each play's shots, flashes, largest excess (the largest amount
# by which a shot is brighter than the brighter of those two darkest
# shots) and median period, then the totals, and exits with 1 when a play
# flashed. Each play's brightness list (brightness.txt) is kept under
# --keep (default build/movie-flash/<back end>-<time>), with the dumps of
# its first 10 flashes.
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
    export MESA_SHADER_CACHE_DIR=$dir/cache/mesa_shader_cache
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
      $shots judge "$dir/shots" --fade-step "$fade_step" --prune > "$dir/brightness.txt" || true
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

total=0 judged=0 flashed=0 flashes=0 shots_total=0 largest="" slow=0
for result in "$keep"/play-*/result.txt; do
  total=$(( total + 1 ))
  read -r word shot_count _ flash_count _ excess _ median < "$result" || true
  [ "$word" = shots ] || continue
  if [ "$median" != - ] && awk "BEGIN { exit !($median > 30) }"; then slow=$(( slow + 1 )); fi
  judged=$(( judged + 1 ))
  shots_total=$(( shots_total + shot_count ))
  flashes=$(( flashes + flash_count ))
  [ "$flash_count" -gt 0 ] && flashed=$(( flashed + 1 ))
  if [ "$excess" != - ] && { [ -z "$largest" ] || awk "BEGIN { exit !($excess > $largest) }"; }; then
    largest=$excess
  fi
done
printf 'movie-flash-check: %s, %d plays (%d judged): %d shots, %d flashes in %d plays, largest excess %s (fade step %s)\n' \
  "$back_end" "$total" "$judged" "$shots_total" "$flashes" "$flashed" "${largest:--}" "$fade_step"
if [ "$slow" -gt 0 ]; then
  echo "movie-flash-check: $slow plays had shots more than 30 ms apart (median): on a machine that busy the game stalls" \
    "too, and a movie shown for fewer than 8 shots between darker ones counts as a flash"
fi
[ "$flashed" -eq 0 ] && [ "$judged" -eq "$total" ]
