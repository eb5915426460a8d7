#!/usr/bin/env bash
# Plays the bundled sample game many times on one drawing path and counts
# how the plays end. Never run by the tests: it is for hunting faults that
# show once in hundreds of plays (a race at start-up or at the end).
#
#   bash scripts/soak.sh [--tree release|checked|tsan] [--back-end software|d3d11|d3d9]
#                        [--plays N] [--parallel P] [--seed S] [--keep DIR]
#                        [--no-x] [--no-build] [--keep-all] [--time-limit SECONDS]
#
# Each play runs the tree's Game on a fresh copy of the sample game under
# the scripted run of platform/win32/automation (keys, frame count and
# captures from environment variables), on a virtual X server of its own
# (Xvfb) unless --no-x asks for SDL's dummy drivers. What varies from play
# to play, chosen from the seed (printed, so that a run can be repeated):
#   - windowed or full screen (every third play; Game.ini's WindowModeFlag=0);
#   - the keys of one of the end-to-end scenarios (tests/endtoend/scenarios),
#     or none, as a test play or with the intro movie;
#   - the end: the window closed (as by its close box) after 1 to a few
#     hundred frames; the game's own end ("Quit" on its title); SIGTERM once
#     a chosen frame is drawn, or early in the start-up;
#   - fresh or shared caches (the OpenGL shader cache among them), the
#     player's choice of llvmpipe's threads or none at all (LP_NUM_THREADS),
#     sound to SDL's dummy device or to a file.
# A play ends cleanly when the game exits with 0 (or, after SIGTERM, dies of
# it), in time, with no sanitizer report. The folder of every play that
# does not (its core, Game_ErrorLog.txt, standard error, the sanitizers'
# reports and play.txt, which says how it was played) is kept under
# --keep (default build/soak/<tree>-<back end>-<time>); the others are
# removed (--keep-all keeps them too). At the end it prints the plays, clean ends, crashes, hangs,
# other failures and sanitizer reports, and exits with 1 unless every play
# ended cleanly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/own-x-server.sh
source "$root/scripts/own-x-server.sh"
# shellcheck source=scripts/tree-game.sh
source "$root/scripts/tree-game.sh"

tree=release
back_end=software
plays=100
parallel=2
seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 1000000 ))
keep=""
use_x=1
build=1
keep_all=0
time_limit=""
while [ $# -gt 0 ]; do
  case "$1" in
    --tree) tree=$2; shift 2 ;;
    --back-end) back_end=$2; shift 2 ;;
    --plays) plays=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --no-x) use_x=0; shift ;;
    --no-build) build=0; shift ;;
    --keep-all) keep_all=1; shift ;;
    --time-limit) time_limit=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
case "$tree" in release|checked|tsan) ;; *) echo "soak.sh: --tree is release, checked or tsan" >&2; exit 2 ;; esac
case "$back_end" in software|d3d11|d3d9) ;; *) echo "soak.sh: --back-end is software, d3d11 or d3d9" >&2; exit 2 ;; esac
if [ "$use_x" = 1 ] && ! command -v Xvfb >/dev/null; then
  echo "soak.sh: Xvfb is missing (bash scripts/install-deps.sh installs it), or use --no-x" >&2
  exit 2
fi
# The sanitised trees run several times slower.
if [ -z "$time_limit" ]; then
  if [ "$tree" = release ]; then time_limit=120; else time_limit=600; fi
fi

tree_game "$tree" "$build"
keep_folder "$keep" "$root/build/soak/$tree-$back_end-$(date +%Y%m%d-%H%M%S)"
shared_cache="$keep/cache"

# --- What each play does, all chosen here from the seed. ----------------
RANDOM=$seed
mapfile -t scenarios < <(ls "$root"/tests/endtoend/scenarios/*.sh)

# A scenario's keys, arguments, variant and Game.ini lines, as one line
# "GAME_ARGS|KEYS|VARIANT|GAME_INI" (GAME_INI's lines joined by ';').
scenario_line() {
  (
    VARIANT="" GAME_INI="" GAME_ARGS="" KEYS=""
    # shellcheck disable=SC1090  # a scenario of the end-to-end tests
    source "$1"
    printf '%s|%s|%s|%s\n' "$GAME_ARGS" "$KEYS" "$VARIANT" "${GAME_INI//$'\n'/;}"
  )
}

# A number of frames: most plays end within the start-up's first frames or
# soon after, the others anywhere in the first few hundred.
pick_frames() {
  local band=$(( RANDOM % 10 ))
  if [ "$band" -lt 4 ]; then echo $(( RANDOM % 10 + 1 ))
  elif [ "$band" -lt 7 ]; then echo $(( RANDOM % 50 + 11 ))
  else echo $(( RANDOM % 240 + 61 )); fi
}

# One line per play: index|screen|args|keys|variant|ini|end|frames|cache|llvmpipe|sound
plan="$keep/plan.txt"
: > "$plan"
for (( i = 1; i <= plays; i++ )); do
  screen=window
  [ $(( i % 3 )) -eq 0 ] && screen=full
  args="" keys="" variant="" ini=""
  pick=$(( RANDOM % (${#scenarios[@]} + 2) ))
  if [ "$pick" -lt "${#scenarios[@]}" ]; then
    IFS='|' read -r args keys variant ini < <(scenario_line "${scenarios[$pick]}")
  elif [ "$pick" -eq "${#scenarios[@]}" ]; then
    args="Test_Of_Main"
  fi
  case $(( RANDOM % 10 )) in
    0|1|2|3|4) end=close ;;
    5|6) end=quit ;;
    7|8) end=term ;;
    *) end=term-early ;;
  esac
  frames=$(pick_frames)
  if [ "$end" = quit ]; then
    # "Quit" is the title's second choice. A test play shows the title at
    # once; otherwise Return skips the intro movie first.
    variant=""
    if [ "$args" = "Test_Of_Main" ]; then keys="6:Down,10:Return"; else keys="7:Return,17:Down,21:Return"; fi
  fi
  if [ "$end" = term-early ]; then frames=$(( RANDOM % 1500 )); fi  # milliseconds after the start
  cache=fresh; [ $(( RANDOM % 2 )) -eq 0 ] && cache=shared
  llvmpipe=player; [ $(( RANDOM % 3 )) -eq 0 ] && llvmpipe=none
  sound=device; [ $(( RANDOM % 4 )) -eq 0 ] && sound=file
  echo "$i|$screen|$args|$keys|$variant|$ini|$end|$frames|$cache|$llvmpipe|$sound" >> "$plan"
done

# --- One play. -----------------------------------------------------------
# Writes "index outcome reports" to its result file; outcome is clean,
# crash, hang, failed or no-quit.
play() {
  local line=$1
  local i screen args keys variant ini end frames cache llvmpipe sound
  IFS='|' read -r i screen args keys variant ini end frames cache llvmpipe sound <<< "$line"
  local dir
  dir=$(printf '%s/play-%05d' "$keep" "$i")
  rm -rf "$dir"
  mkdir -p "$dir/captures"
  cp -r "$root/sample-game" "$dir/game"
  if [ -n "$variant" ]; then cp -r "$root/tests/endtoend/variants/$variant/." "$dir/game"; fi
  {
    if [ -n "$ini" ]; then tr ';' '\n' <<< "$ini" | grep -v '^WindowModeFlag=' || true; fi
    [ "$back_end" = d3d9 ] && echo "Old_DirectX_Use=1"
    [ "$screen" = full ] && echo "WindowModeFlag=0"
    true
  } > "$dir/game/Game.ini"
  [ -s "$dir/game/Game.ini" ] || rm -f "$dir/game/Game.ini"
  {
    echo "seed $seed play $i: $tree tree, $back_end, $screen, arguments '$args', keys '$keys'${variant:+, variant $variant}"
    echo "end $end $frames, shader cache $cache, llvmpipe threads $llvmpipe, sound to the $sound"
  } > "$dir/play.txt"

  local cap=$frames captures=""
  case "$end" in
    quit) cap=900; captures=$cap ;;
    term) captures=$frames; cap=$(( frames + 900 )) ;;
    term-early) cap=900 ;;
  esac
  (
    cd "$dir/game"
    ulimit -c unlimited
    export RUZIV_AUTOMATION_FRAMES=$cap RUZIV_AUTOMATION_KEYS=$keys
    export RUZIV_AUTOMATION_CAPTURES=$captures RUZIV_AUTOMATION_CAPTURE_FOLDER=$dir/captures
    [ "$sound" = file ] && export RUZIV_AUTOMATION_SOUND_FILE=$dir/heard.raw
    export SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1
    # Its temporary files (a window's lock among them, which a play ended
    # by a signal leaves behind) go with the play's folder.
    mkdir -p "$dir/tmp"
    export TMPDIR=$dir/tmp
    if [ "$back_end" = software ]; then export RUZIV_DRAWING=software; else export RUZIV_DRAWING=hardware; fi
    [ "$llvmpipe" = none ] && export LP_NUM_THREADS=0
    # The OpenGL driver's shader cache and every other per-user cache.
    if [ "$cache" = fresh ]; then export XDG_CACHE_HOME=$dir/cache; else export XDG_CACHE_HOME=$shared_cache; fi
    export MESA_SHADER_CACHE_DIR=$XDG_CACHE_HOME/mesa_shader_cache
    local reports="log_path=$dir/sanitizer"
    # As in the end-to-end tests: the leak check misreads the OpenGL
    # driver's dynamic thread-local storage off the software path; and
    # SDL's X11 start keeps a block of the D-Bus library to the end.
    export ASAN_OPTIONS="$reports:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$root/tests/onscreen/lsan.supp"
    export UBSAN_OPTIONS="$reports:print_stacktrace=1"
    export TSAN_OPTIONS="$reports:second_deadlock_stack=1:suppressions=$root/scripts/soak-tsan.supp"
    if [ "$use_x" = 1 ]; then
      if ! start_own_x_server "$dir"; then echo "no X server started" > "$dir/stderr.txt"; exit 3; fi
      unset SDL_VIDEODRIVER WAYLAND_DISPLAY
    else
      export SDL_VIDEODRIVER=dummy
      unset DISPLAY WAYLAND_DISPLAY
    fi
    # shellcheck disable=SC2086  # the arguments are words
    "$game" $args > "$dir/stdout.txt" 2> "$dir/stderr.txt" &
    local gpid=$!
    # Watches the game: the signal of a SIGTERM end at its point, and the
    # time limit.
    local started=$SECONDS status=0 shot=""
    [ "$end" = term ] && shot=$(printf '%s/captures/frame-%05d.png' "$dir" "$frames")
    [ "$end" = term-early ] && sleep "$(printf '%d.%03d' $(( frames / 1000 )) $(( frames % 1000 )))"
    while kill -0 "$gpid" 2>/dev/null; do
      if [ "$end" = term-early ] || { [ -n "$shot" ] && [ -e "$shot" ]; }; then
        kill -TERM "$gpid" 2>/dev/null || true
        end=sent shot=""
      fi
      if [ $(( SECONDS - started )) -ge "$time_limit" ]; then
        kill -KILL "$gpid" 2>/dev/null || true
        touch "$dir/hung"
        break
      fi
      sleep 0.05
    done
    wait "$gpid" || status=$?
    stop_own_x_server
    exit "$status"
  ) && status=0 || status=$?

  # The sanitizers' logs also hold the leak check's list of suppressions
  # it used, which is no report.
  local count=0
  if compgen -G "$dir/sanitizer*" > /dev/null; then
    count=$(cat "$dir"/sanitizer* | grep -c '^SUMMARY: ' || true)
    if [ "$count" -eq 0 ] && cat "$dir"/sanitizer* | grep -q 'ERROR: \|WARNING: ThreadSanitizer\|runtime error:'; then
      count=1
    fi
  fi
  local core=""
  compgen -G "$dir/game/core*" > /dev/null && core=yes
  local outcome
  if [ -e "$dir/hung" ]; then
    outcome=hang
  elif [ -n "$core" ] || { [ "$status" -gt 128 ] && ! { [ "$status" -eq 143 ] && [[ "$end" == term* ]]; }; }; then
    outcome=crash
  elif [ "$status" -ne 0 ] && ! { [ "$status" -eq 143 ] && [[ "$end" == term* ]]; }; then
    outcome=failed
  elif [ "$end" = quit ] && [ -e "$(printf '%s/captures/frame-%05d.png' "$dir" 900)" ]; then
    outcome=no-quit
  else
    outcome=clean
  fi
  [ "$outcome" = clean ] && [ "$count" -gt 0 ] && outcome=reported
  echo "$i $outcome $count $status" > "$dir.result"
  if [ "$outcome" = clean ] && [ "$keep_all" = 0 ]; then
    rm -rf "$dir"
  elif [ "$outcome" = clean ]; then
    echo "exit status $status" >> "$dir/play.txt"
  else
    echo "exit status $status" >> "$dir/play.txt"
    # What is worth keeping: the core, the logs, the reports.
    rm -rf "$dir/captures" "$dir/cache" "$dir/tmp"
    find "$dir/game" -mindepth 1 -maxdepth 1 ! -name 'core*' ! -name 'Game_ErrorLog.txt' ! -name 'Log.txt' \
      ! -name 'Game.ini' -exec rm -rf {} +
    printf 'play %d: %s (exit status %d, %d sanitizer reports), kept in %s\n' "$i" "$outcome" "$status" \
      "$count" "$dir" >&2
  fi
}

echo "soak: $plays plays of the sample game, $tree tree, $back_end, seed $seed, $parallel at a time"
echo "soak: kept in $keep"
running=0
while IFS= read -r line; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$(( running - 1 ))
  fi
  play "$line" &
  running=$(( running + 1 ))
done < "$plan"
wait || true

total=0 clean=0 crashes=0 hangs=0 failed=0 noquit=0 reports=0 reported=0
for result in "$keep"/play-*.result; do
  read -r _ outcome count _ < "$result"
  total=$(( total + 1 ))
  reports=$(( reports + count ))
  case "$outcome" in
    clean) clean=$(( clean + 1 )) ;;
    crash) crashes=$(( crashes + 1 )) ;;
    hang) hangs=$(( hangs + 1 )) ;;
    no-quit) noquit=$(( noquit + 1 )) ;;
    reported) reported=$(( reported + 1 )) ;;
    *) failed=$(( failed + 1 )) ;;
  esac
done
cat "$keep"/play-*.result | sort -n > "$keep/results.txt"
rm -f "$keep"/play-*.result
[ -d "$shared_cache" ] && rm -rf "$shared_cache"
full=$(grep -c '|full|' "$plan" || true)
printf 'soak: %s tree, %s, seed %s: %d plays (%d full screen), %d clean ends, %d crashes, %d hangs, %d other failures, %d did not quit, %d sanitizer reports (in %d plays)\n' \
  "$tree" "$back_end" "$seed" "$total" "$full" "$clean" "$crashes" "$hangs" "$failed" "$noquit" "$reports" "$reported"
[ "$clean" -eq "$total" ]
