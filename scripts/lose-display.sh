#!/usr/bin/env bash
# The display-loss check (tests/display_loss/lose_display.sh) on a tree's
# Game, as many runs as asked: every point (present, draw, pump, load,
# movie, full screen) on every drawing path, the display lost at a call
# that moves on from run to run.
#
#   bash scripts/lose-display.sh [--tree release|checked] [--no-build]
#        [--runs N] [--points "..."] [--paths "..."] [--parallel P]
#        [--time-limit SECONDS] [--start-limit SECONDS] [--keep DIR]
#
# The tree (release by default) is configured when it never was, and its
# Game and the check's two helpers are built first unless --no-build says
# otherwise. The other options go to the check (its --help tells them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=release
build=1
passed=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tree) tree=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) passed+=("$1"); shift ;;
  esac
done
case "$tree" in release|checked|tsan) ;; *) echo "lose-display.sh: --tree is release, checked or tsan" >&2; exit 2 ;; esac
cd "$root"
if [ "$build" = 1 ]; then
  [ -f "build/$tree/CMakeCache.txt" ] || cmake --preset "$tree" > /dev/null
  cmake --build --preset "$tree" --target Game lose_display display_loss_listing > /dev/null
fi
bin="build/$tree"
exec bash "$root/tests/display_loss/lose_display.sh" --game "$bin/game/Game" \
  --preload "$bin/tests/display_loss/liblose_display.so" --listing "$bin/tests/display_loss/display_loss_listing" \
  --sample "$root/sample-game" "${passed[@]}"
