#!/usr/bin/env bash
# Plays the bundled sample game many times on one drawing path and counts
# how the plays end. Never run by the tests: it is for hunting faults that
# show once in hundreds of plays (a race at start-up or at the end).
#
#   bash scripts/soak.sh [--tree release|checked|tsan] [--back-end software|d3d11|d3d9]
#                        [--plays N] [--parallel P] [--seed S] [--keep DIR]
#                        [--no-x] [--no-build] [--keep-all]
#                        [--stall-limit SECONDS] [--start-limit SECONDS] [--time-limit SECONDS]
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
#   - fresh or shared caches (the OpenGL shader cache among them: a fresh
#     one is the play's own new folder, the shared one is used by every
#     play of the soak that draws it), the player's choice of llvmpipe's
#     threads or none at all (LP_NUM_THREADS), sound to SDL's dummy device
#     or to a file.
#
# A play is judged by its progress, the frames it presents (the scripted
# run's progress file, RUZIV_AUTOMATION_PROGRESS_FILE), not by how long it
# takes: a busy machine slows every frame, a stuck game presents none.
#   - hang: no new frame for the stall limit (default 60 s; 300 s for the
#     sanitised trees). Beside `stress -c $(nproc)` (load average 40 to
#     50 on 8 cores), full-screen hardware plays went at most 5.3 s
#     without a frame, and a play's end took at most 7.3 s after its last
#     frame, which counts as a wait too.
#   - start-up hang: no first frame within the start-up limit (default
#     180 s; 900 s for the sanitised trees). The same plays showed their
#     first frame after at most 56 s.
#   - overran: still presenting frames at the time limit (default 1800 s;
#     9000 s for the sanitised trees), a last guard, which is no hang. The
#     longest of those plays took 172 s.
# A play ends cleanly when the game exits with 0 (or, after SIGTERM, dies of
# it), with no sanitizer report. The folder of every play that does not
# (its core, Game_ErrorLog.txt, standard error, the sanitizers' reports
# and play.txt, which says how it was played and how it ended) is kept
# under --keep (default build/soak/<tree>-<back end>-<time>); the others
# are removed (--keep-all keeps them too). results.txt there has a line
# for every play: its verdict, the frames it reached, when its first frame
# came, its longest wait for a frame, the time from its last frame to its
# end, its exit status, sanitizer reports and shader cache. At the end it
# prints the plays, clean ends, crashes, hangs, other failures and
# sanitizer reports, the longest waits for a frame against the limits, and
# whether the shader cache was used; it exits with 1 unless every play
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
stall_limit=""
start_limit=""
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
    --stall-limit) stall_limit=$2; shift 2 ;;
    --start-limit) start_limit=$2; shift 2 ;;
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
for limit in "$stall_limit" "$start_limit" "$time_limit"; do
  if [ -n "$limit" ] && ! [[ "$limit" =~ ^[1-9][0-9]*$ ]]; then
    echo "soak.sh: a limit is a whole number of seconds, not '$limit'" >&2
    exit 2
  fi
done
# The sanitised trees run several times slower.
slower=1
[ "$tree" = release ] || slower=5
stall_limit=${stall_limit:-$(( 60 * slower ))}
start_limit=${start_limit:-$(( 180 * slower ))}
time_limit=${time_limit:-$(( 1800 * slower ))}

tree_game "$tree" "$build"
keep_folder "$keep" "$root/build/soak/$tree-$back_end-$(date +%Y%m%d-%H%M%S)"
shared_cache="$keep/cache"
mkdir -p "$shared_cache"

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
# Milliseconds on the wall clock, in `now` (no process started: the watch
# reads it twenty times a second).
clock_ms() { now=${EPOCHREALTIME//[!0-9]/}; now=$(( now / 1000 )); }
# Seconds with one decimal from milliseconds.
seconds() { printf '%d.%d' $(( $1 / 1000 )) $(( $1 % 1000 / 100 )); }

# Reads the clock and the frames reached; a new frame ends a wait. Works on
# the variables of watch_game, which calls it.
look_at_progress() {
  local reached=""
  clock_ms
  { read -r reached < "$progress"; } 2>/dev/null || true
  # A number caught while it is being rewritten is taken at the next look.
  [[ "$reached" =~ ^[0-9]+$ ]] && [ "$reached" -gt "$frames" ] || return 0
  if [ "$frames" -eq 0 ]; then
    first=$(( now - started ))
  elif [ $(( now - last )) -gt "$longest" ]; then
    longest=$(( now - last ))
  fi
  frames=$reached last=$now
}

# Watches the game (process $1) until it ends or is judged stuck, sending
# SIGTERM when its end asks for it. Writes "VERDICT FRAMES FIRST LONGEST
# SINCE TOOK" to $dir/watch.txt: VERDICT ended, hang, start-hang or
# overran; FRAMES the last frame reached; FIRST the milliseconds to the
# first frame (-1 for none), LONGEST the longest wait from one frame to a
# later one, SINCE the time from the last frame (or the start) to the end
# or the verdict, TOOK the whole play.
watch_game() {
  local gpid=$1 progress=$dir/frames.txt shot=""
  local now started last frames=0 first=-1 longest=0 verdict=ended
  [ "$end" = term ] && shot=$(printf '%s/captures/frame-%05d.png' "$dir" "$frames_planned")
  clock_ms; started=$now; last=$now
  [ "$end" = term-early ] && sleep "$(printf '%d.%03d' $(( frames_planned / 1000 )) $(( frames_planned % 1000 )))"
  while kill -0 "$gpid" 2>/dev/null; do
    if [ "$end" = term-early ] || { [ -n "$shot" ] && [ -e "$shot" ]; }; then
      kill -TERM "$gpid" 2>/dev/null || true
      end=sent shot=""
    fi
    look_at_progress
    if [ "$frames" -eq 0 ] && [ $(( now - started )) -ge $(( start_limit * 1000 )) ]; then
      verdict=start-hang
    elif [ "$frames" -gt 0 ] && [ $(( now - last )) -ge $(( stall_limit * 1000 )) ]; then
      verdict=hang
    elif [ $(( now - started )) -ge $(( time_limit * 1000 )) ]; then
      verdict=overran
    fi
    if [ "$verdict" != ended ]; then
      kill -KILL "$gpid" 2>/dev/null || true
      break
    fi
    sleep 0.05
  done
  # The frames of a play that ended between two looks.
  look_at_progress
  echo "$verdict $frames $first $longest $(( now - last )) $(( now - started ))" > "$dir/watch.txt"
}

# Writes "index outcome reports status frames first longest since took
# cache-files cache-disabled" to its result file; outcome is clean, crash,
# hang, start-hang, overran, failed, no-quit or reported.
play() {
  local line=$1
  local i screen args keys variant ini end frames_planned cache llvmpipe sound
  IFS='|' read -r i screen args keys variant ini end frames_planned cache llvmpipe sound <<< "$line"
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
    echo "end $end $frames_planned, shader cache $cache, llvmpipe threads $llvmpipe, sound to the $sound"
  } > "$dir/play.txt"

  local cap=$frames_planned captures=""
  case "$end" in
    quit) cap=900; captures=$cap ;;
    term) captures=$frames_planned; cap=$(( frames_planned + 900 )) ;;
    term-early) cap=900 ;;
  esac
  local cache_home=$shared_cache
  [ "$cache" = fresh ] && cache_home=$dir/cache
  (
    cd "$dir/game"
    ulimit -c unlimited
    export RUZIV_AUTOMATION_FRAMES=$cap RUZIV_AUTOMATION_KEYS=$keys
    export RUZIV_AUTOMATION_CAPTURES=$captures RUZIV_AUTOMATION_CAPTURE_FOLDER=$dir/captures
    export RUZIV_AUTOMATION_PROGRESS_FILE=$dir/frames.txt
    [ "$sound" = file ] && export RUZIV_AUTOMATION_SOUND_FILE=$dir/heard.raw
    export SDL_AUDIODRIVER=dummy NO_AT_BRIDGE=1
    # Its temporary files (a window's lock among them, which a play ended
    # by a signal leaves behind) go with the play's folder.
    mkdir -p "$dir/tmp"
    export TMPDIR=$dir/tmp
    if [ "$back_end" = software ]; then export RUZIV_DRAWING=software; else export RUZIV_DRAWING=hardware; fi
    [ "$llvmpipe" = none ] && export LP_NUM_THREADS=0
    # The OpenGL driver's shader cache and every other per-user cache. The
    # driver makes only the last folder of the path and otherwise goes
    # without a cache, so the folders are made here.
    export XDG_CACHE_HOME=$cache_home
    export MESA_SHADER_CACHE_DIR=$XDG_CACHE_HOME/mesa_shader_cache
    mkdir -p "$MESA_SHADER_CACHE_DIR"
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
    local gpid=$! status=0
    watch_game "$gpid"
    wait "$gpid" || status=$?
    stop_own_x_server
    exit "$status"
  ) && status=0 || status=$?

  local verdict=ended frames=0 first=-1 longest=0 since=0 took=0
  [ -s "$dir/watch.txt" ] && read -r verdict frames first longest since took < "$dir/watch.txt"
  # The sanitizers' logs also hold the leak check's list of suppressions
  # it used, which is no report.
  local count=0
  if compgen -G "$dir/sanitizer*" > /dev/null; then
    count=$(cat "$dir"/sanitizer* | grep -c '^SUMMARY: ' || true)
    if [ "$count" -eq 0 ] && grep -q -h 'ERROR: \|WARNING: ThreadSanitizer\|runtime error:' "$dir"/sanitizer*; then
      count=1
    fi
  fi
  local core=""
  compgen -G "$dir/game/core*" > /dev/null && core=yes
  local outcome
  if [ "$verdict" != ended ]; then
    outcome=$verdict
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
  # The shader cache: the files of a fresh one (the shared one is counted
  # at the end), and whether the driver went without one.
  local cache_files=-
  if [ "$back_end" != software ] && [ "$cache" = fresh ]; then
    cache_files=$(find "$cache_home" -type f 2>/dev/null | wc -l)
  fi
  local cache_off=0
  grep -q 'shader cache.*disabling' "$dir/stderr.txt" 2>/dev/null && cache_off=1
  echo "$i $outcome $count $status $frames $first $longest $since $took $cache_files $cache_off" > "$dir.result"

  local how
  case "$outcome" in
    hang) how="no frame for $(seconds "$since") s after frame $frames" ;;
    start-hang) how="no first frame in $(seconds "$since") s" ;;
    overran) how="still presenting frames after $(seconds "$took") s, at frame $frames" ;;
    *) how="$frames frames, the end $(seconds "$since") s after the last" ;;
  esac
  local first_text=none
  [ "$first" -ge 0 ] && first_text="after $(seconds "$first") s"
  how="$how (first frame $first_text, longest wait for a frame $(seconds "$longest") s, $(seconds "$took") s in all)"
  if [ "$outcome" = clean ] && [ "$keep_all" = 0 ]; then
    rm -rf "$dir"
  else
    echo "$outcome: $how; exit status $status, $count sanitizer reports, shader cache files $cache_files" >> "$dir/play.txt"
  fi
  if [ "$outcome" != clean ]; then
    # What is worth keeping: the core, the logs, the reports.
    rm -rf "$dir/captures" "$dir/cache" "$dir/tmp"
    find "$dir/game" -mindepth 1 -maxdepth 1 ! -name 'core*' ! -name 'Game_ErrorLog.txt' ! -name 'Log.txt' \
      ! -name 'Game.ini' -exec rm -rf {} +
    printf 'play %d: %s: %s; exit status %d, %d sanitizer reports; kept in %s\n' "$i" "$outcome" "$how" "$status" \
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

total=0 clean=0 crashes=0 hangs=0 start_hangs=0 overran=0 failed=0 noquit=0 reports=0 reported=0
longest=0 longest_play=- first_longest=0 first_play=- since_longest=0 since_play=-
fresh_plays=0 fresh_filled=0 cache_off=0
for result in "$keep"/play-*.result; do
  read -r i outcome count _ _ first gap since _ files off < "$result"
  total=$(( total + 1 ))
  reports=$(( reports + count ))
  case "$outcome" in
    clean) clean=$(( clean + 1 )) ;;
    crash) crashes=$(( crashes + 1 )) ;;
    hang) hangs=$(( hangs + 1 )) ;;
    start-hang) start_hangs=$(( start_hangs + 1 )) ;;
    overran) overran=$(( overran + 1 )) ;;
    no-quit) noquit=$(( noquit + 1 )) ;;
    reported) reported=$(( reported + 1 )) ;;
    *) failed=$(( failed + 1 )) ;;
  esac
  # How near the plays that went on came to the limits.
  case "$outcome" in
    hang|start-hang|overran) ;;
    *)
      [ "$gap" -gt "$longest" ] && longest=$gap longest_play=$i
      [ "$first" -gt "$first_longest" ] && first_longest=$first first_play=$i
      [ "$since" -gt "$since_longest" ] && since_longest=$since since_play=$i
      ;;
  esac
  if [ "$files" != - ] && [ "$first" -ge 0 ]; then
    fresh_plays=$(( fresh_plays + 1 ))
    [ "$files" -gt 0 ] && fresh_filled=$(( fresh_filled + 1 ))
  fi
  cache_off=$(( cache_off + off ))
done
{
  echo "# play verdict sanitizer-reports exit-status frames-reached first-frame-ms longest-wait-for-a-frame-ms" \
    "end-after-last-frame-ms play-ms fresh-shader-cache-files shader-cache-disabled"
  cat "$keep"/play-*.result | sort -n
} > "$keep/results.txt"
rm -f "$keep"/play-*.result
full=$(grep -c '|full|' "$plan" || true)
printf 'soak: %s tree, %s, seed %s: %d plays (%d full screen), %d clean ends, %d crashes, %d hangs, %d start-up hangs, %d overran, %d other failures, %d did not quit, %d sanitizer reports (in %d plays)\n' \
  "$tree" "$back_end" "$seed" "$total" "$full" "$clean" "$crashes" "$hangs" "$start_hangs" "$overran" "$failed" "$noquit" "$reports" "$reported"
printf 'soak: longest wait for a frame %s s (play %s; stall limit %d s), latest first frame %s s (play %s; start-up limit %d s), longest end after the last frame %s s (play %s)\n' \
  "$(seconds "$longest")" "$longest_play" "$stall_limit" "$(seconds "$first_longest")" "$first_play" "$start_limit" \
  "$(seconds "$since_longest")" "$since_play"
if [ "$back_end" != software ]; then
  printf 'soak: shader cache: %d files (%s) in the shared folder, fresh folders filled in %d of %d plays with a frame, disabled in %d plays\n' \
    "$(find "$shared_cache" -type f | wc -l)" "$(du -sh "$shared_cache" | cut -f1)" "$fresh_filled" "$fresh_plays" "$cache_off"
fi
rm -rf "$shared_cache"
[ "$clean" -eq "$total" ]
