#!/usr/bin/env bash
# The player loses its display while it plays and must end at once with
# its exit code (1), leaving the game folder's files as they were when the
# display went.
#
#   lose_display.sh --game GAME --preload LIBRARY --listing LISTER --sample SAMPLE_GAME
#                   [--runs N] [--points "present draw pump load movie full"]
#                   [--paths "software d3d11 d3d9"] [--rotate] [--parallel P]
#                   [--time-limit SECONDS] [--start-limit SECONDS] [--keep DIR]
#
# Each play runs GAME on a fresh copy of the sample game, on a virtual X
# server of its own (Xvfb), under the scripted run (keys and frame count
# from environment variables), with LIBRARY (lose_display.cpp) preloaded:
# at a chosen call of the player it takes the display away, by killing the
# server or by cutting the player's connections to it (the two take turns
# from play to play), and lists the game folder's files just before. The
# points:
#   present  the N-th present (the swap of the OpenGL window, or the
#            software renderer's present) meets the loss;
#   draw     on the hardware paths the N-th OpenGL draw meets it; on the
#            software path the frame drawn after the N-th present does;
#   pump     the N-th read of the window system's events meets it;
#   load     the N-th file of the data folder opened during the start-up
#            (the title's databases, maps and pictures) meets it;
#   movie    the intro movie plays and its N-th frame's decoding (on the
#            movie's thread) cuts it;
#   full     as present, in full screen (Game.ini's WindowModeFlag=0).
# Every point plays on every path given: software, d3d11 and d3d9 (the last
# as Game.ini's Old_DirectX_Use=1 chooses it); N moves on from run to run.
# With --rotate a run plays each point on one path only, the next path for
# the next point and one path further on in the next run (a sixth of the
# plays of three paths, for the tests' budget; three runs meet every point
# on every path).
#
# A play passes when the display went (the library left its mark), the
# player ended with exit code 1 within the time limit after that, with no
# sanitizer report, without going back to the window system once Xlib had
# reported the failed connection (such a call can wait for ever on a lock
# the failed call holds), and the game folder's files are what they were when
# the player found the loss (Xlib reported the failed connection): what it
# wrote between the loss and that call was its ordinary work, but nothing
# may change once it knows. A player still running --time-limit seconds (30) after
# the loss hangs; it is ended, with its stacks (gdb) printed. A play that
# has not reached the loss --start-limit seconds (300) after its start
# fails too. Prints one line per play and a summary; exits with
# 1 unless every play passed.
set -euo pipefail
trap 'echo "lose_display.sh: line $LINENO failed (status $?)" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/own-x-server.sh
source "$root/scripts/own-x-server.sh"

game="" preload="" lister="" sample=""
runs=1
points="present draw pump load movie full"
paths="software d3d11 d3d9"
parallel=2
rotate=0
time_limit=30
start_limit=300
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$(realpath "$2"); shift 2 ;;
    --preload) preload=$(realpath "$2"); shift 2 ;;
    --listing) lister=$(realpath "$2"); shift 2 ;;
    --sample) sample=$(realpath "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --points) points=$2; shift 2 ;;
    --paths) paths=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --rotate) rotate=1; shift ;;
    --time-limit) time_limit=$2; shift 2 ;;
    --start-limit) start_limit=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "lose_display.sh: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
if [ -z "$game" ] || [ -z "$preload" ] || [ -z "$lister" ] || [ -z "$sample" ]; then
  echo "lose_display.sh: --game, --preload, --listing and --sample are needed" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "lose_display.sh: Xvfb is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi

work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
if [ -n "$keep" ]; then mkdir -p "$keep"; keep=$(cd "$keep" && pwd); fi

# The address checks' run time, when the player has them, must be the first
# library loaded; the preloaded one comes after it. (awk reads to the end:
# with pipefail, a reader that leaves early fails the pipe whenever ldd has
# more to write, which a busy machine makes likely.)
asan_runtime=$(ldd "$game" | awk '/libasan\.so/ && !found { print $3; found = 1 }')
preloads="${asan_runtime:+$asan_runtime }$preload"

# What a point plays: "AT WHEN BASE STEP SPAN KEYS ARGS" (KEYS and ARGS
# "-" for none). Run r counts to call BASE + ((r - 1) x STEP) mod SPAN.
# The test plays start at the title and take Start (Return before frame 7)
# into the field; the movie's play is no test play, so the intro plays.
# The loads counted are the data folder's files the start-up opens after
# the window is there: the databases, the window pictures, the title's
# files, the first map's (calls 6 to 79 or so of the sample game's).
point_plan() {
  local point=$1 path=$2
  case "$point" in
    present|full) echo "present before 20 7 200 7:Return Test_Of_Main" ;;
    draw)
      if [ "$path" = software ]; then echo "present after 24 7 200 7:Return Test_Of_Main"
      else echo "draw before 400 97 5000 7:Return Test_Of_Main"; fi ;;
    pump) echo "pump before 30 11 300 7:Return Test_Of_Main" ;;
    load) echo "load before 6 7 70 7:Return Test_Of_Main" ;;
    movie) echo "movie before 3 2 30 - -" ;;
  esac
}

# One play; writes "verdict what" to $dir.result.
play() {
  local index=$1 point=$2 path=$3 run=$4 how=$5
  local dir="$work/play-$index"
  mkdir -p "$dir/tmp" "$dir/cache"
  cp -r "$sample" "$dir/game"
  local at when base step span keys args
  read -r at when base step span keys args < <(point_plan "$point" "$path")
  [ "$keys" = - ] && keys=""
  [ "$args" = - ] && args=""
  local call=$(( base + ((run - 1) * step) % span ))
  {
    [ "$path" = d3d9 ] && echo "Old_DirectX_Use=1"
    [ "$point" = full ] && echo "WindowModeFlag=0"
    true
  } > "$dir/game/Game.ini"
  [ -s "$dir/game/Game.ini" ] || rm -f "$dir/game/Game.ini"
  local what="$point on $path, run $run: $how $when call $call of $at"
  echo "$what" > "$dir/play.txt"

  local status=0 verdict=""
  (
    cd "$dir/game"
    if ! start_own_x_server "$dir"; then exit 90; fi
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
    export SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1 TMPDIR=$dir/tmp XDG_CACHE_HOME=$dir/cache
    # The OpenGL driver's compiled shaders are shared by the plays: compiling
    # them afresh in every play cost most of a hardware play's time.
    export MESA_SHADER_CACHE_DIR=$work/shader-cache LP_NUM_THREADS=0
    if [ "$path" = software ]; then export RUZIV_DRAWING=software; else export RUZIV_DRAWING=hardware; fi
    # Far more frames than any point needs: the play must not end first.
    export RUZIV_AUTOMATION_FRAMES=2000 RUZIV_AUTOMATION_KEYS=$keys
    export LOSE_DISPLAY_AT=$at LOSE_DISPLAY_CALL=$call LOSE_DISPLAY_WHEN=$when LOSE_DISPLAY_HOW=$how
    export LOSE_DISPLAY_SERVER_PID=$OWN_X_PID LOSE_DISPLAY_PATH=Data/
    export LOSE_DISPLAY_FOLDER=$dir/game LOSE_DISPLAY_SNAPSHOT=$dir/before.txt LOSE_DISPLAY_MARK=$dir/lost
    export LOSE_DISPLAY_AGAIN=$dir/again
    export ASAN_OPTIONS="log_path=$dir/sanitizer:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$root/tests/onscreen/lsan.supp"
    export UBSAN_OPTIONS="log_path=$dir/sanitizer:print_stacktrace=1"
    # shellcheck disable=SC2086  # the arguments are words
    LD_PRELOAD=$preloads "$game" $args > "$dir/stdout.txt" 2> "$dir/stderr.txt" &
    local player=$!
    local started=$SECONDS lost_at=""
    while kill -0 "$player" 2>/dev/null; do
      if [ -z "$lost_at" ] && [ -e "$dir/lost" ]; then lost_at=$SECONDS; fi
      if [ -n "$lost_at" ] && [ $(( SECONDS - lost_at )) -ge "$time_limit" ]; then
        touch "$dir/hung"
      elif [ -z "$lost_at" ] && [ $(( SECONDS - started )) -ge "$start_limit" ]; then
        touch "$dir/slow"
      fi
      if [ -e "$dir/hung" ] || [ -e "$dir/slow" ]; then
        timeout 60 gdb -p "$player" -batch -ex "thread apply all bt" > "$dir/stacks.txt" 2>&1 || true
        kill -KILL "$player" 2>/dev/null || true
        break
      fi
      sleep 0.05
    done
    local code=0
    wait "$player" || code=$?
    stop_own_x_server
    # The processor time of the player, the server and any debugger.
    # (Its second line; run in a pipe, times would count the pipe's children.)
    times > "$dir.cpu"
    exit "$code"
  ) 2> "$dir/script.txt" || status=$?

  local reports=0
  if compgen -G "$dir/sanitizer*" > /dev/null; then
    reports=$(cat "$dir"/sanitizer* | grep -c '^SUMMARY: \|runtime error:' || true)
  fi
  if [ "$status" -eq 90 ]; then
    verdict="failed: no X server started"
  elif [ -e "$dir/hung" ]; then
    verdict="hang: still running $time_limit s after the loss"
  elif [ -e "$dir/slow" ]; then
    verdict="failed: the loss did not come within $start_limit s of the start"
  elif [ ! -e "$dir/lost" ]; then
    verdict="failed: the play ended (exit code $status) before the loss"
  elif [ "$status" -gt 128 ]; then
    verdict="crash: ended by signal $(( status - 128 ))"
  elif [ "$reports" -gt 0 ]; then
    verdict="crash: $reports sanitizer reports"
  elif [ -e "$dir/again" ]; then
    verdict="failed: went back to the lost display ($(head -n 1 "$dir/again")) after Xlib reported it"
  elif [ "$status" -ne 1 ]; then
    verdict="failed: exit code $status, not 1"
  elif ! "$lister" "$dir/game" | diff "$dir/before.txt" - > "$dir/files.diff"; then
    verdict="failed: the game's files changed after the loss"
  else
    verdict="pass"
  fi
  echo "$verdict" > "$dir.verdict"
  if [ "$verdict" != pass ]; then
    {
      echo "--- $what: $verdict"
      cat "$dir/lost" 2>/dev/null || true
      echo "standard error (last lines):"
      tail -n 15 "$dir/stderr.txt" 2>/dev/null || true
      [ -s "$dir/files.diff" ] && { echo "files (before the loss <, after >):"; cat "$dir/files.diff"; }
      if compgen -G "$dir/sanitizer*" > /dev/null; then
        echo "sanitizer reports (first lines):"
        awk 'NR <= 40' "$dir"/sanitizer*
      fi
      if [ -s "$dir/stacks.txt" ]; then
        echo "the hung player's main thread:"
        awk '/^Thread 1 /{on=1} on && /^Thread [0-9]+ / && !/^Thread 1 /{on=0} on && shown < 60 {print; shown++}' "$dir/stacks.txt"
      fi
    } > "$dir.report"
    if [ -n "$keep" ]; then
      rm -rf "$dir/cache" "$dir/tmp"
      mv "$dir" "$keep/"
    fi
  fi
  rm -rf "$dir"
}

echo "lose_display: $runs runs of: points $points; paths $paths; $parallel at a time; load $(cut -d' ' -f1-3 /proc/loadavg)"
index=0
running=0
declare -a names
read -r -a path_list <<< "$paths"
for (( run = 1; run <= runs; run++ )); do
  turn=$(( run - 1 ))
  for point in $points; do
    turn=$(( turn + 1 ))
    for path in $paths; do
      if [ "$rotate" = 1 ] && [ "$path" != "${path_list[$(( (turn - 1) % ${#path_list[@]} ))]}" ]; then continue; fi
      index=$(( index + 1 ))
      if [ $(( (index + run) % 2 )) -eq 0 ]; then how="cut"; else how="kill"; fi
      names[index]="$point $path $run $how"
      if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$(( running - 1 ))
      fi
      play "$index" "$point" "$path" "$run" "$how" &
      running=$(( running + 1 ))
    done
  done
done
wait || true

passed=0 failed=0
declare -A tally
for (( i = 1; i <= index; i++ )); do
  read -r point path run how <<< "${names[$i]}"
  verdict=$(cat "$work/play-$i.verdict" 2>/dev/null || echo "failed: no verdict")
  key="$point/$path"
  sofar=${tally[$key]:-0/0}
  if [ "$verdict" = pass ]; then
    passed=$(( passed + 1 ))
    tally[$key]="$(( ${sofar%%/*} + 1 ))/$(( ${sofar##*/} + 1 ))"
  else
    failed=$(( failed + 1 ))
    tally[$key]="${sofar%%/*}/$(( ${sofar##*/} + 1 ))"
    cat "$work/play-$i.report" 2>/dev/null || echo "--- $point on $path, run $run: $verdict"
  fi
done
for point in $points; do
  line="lose_display: $point:"
  for path in $paths; do [ -n "${tally[$point/$path]:-}" ] && line+=" $path ${tally[$point/$path]} passed;"; done
  echo "${line%;}"
done
seconds=0
if compgen -G "$work/play-*.cpu" > /dev/null; then
  seconds=$(tail -q -n 1 "$work"/play-*.cpu | tr 'ms' '  ' |
    awk '{ total += $1 * 60 + $2 + $3 * 60 + $4 } END { printf "%.0f", total }')
fi
echo "lose_display: $index plays took $seconds s of processor time"
echo "lose_display: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || exit 1
