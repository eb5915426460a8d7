#!/usr/bin/env bash
# play.sh on a machine without a display: it installs the dependencies,
# which bring xvfb-run, before it tells the user to run it under xvfb-run,
# and then stops without building. The dependency step is a stand-in here
# that only says it ran.
#
#   play_without_display.sh PATH/TO/scripts/play.sh
set -euo pipefail
play=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$play" "$work/scripts/play.sh"
echo 'echo "dependencies installed" >&2' >"$work/scripts/install-deps.sh"

if output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash "$work/scripts/play.sh" 2>&1); then
  echo "play.sh went on without a display:"
  echo "$output"
  exit 1
fi
installed=$(grep -n "dependencies installed" <<<"$output" | head -1 | cut -d: -f1 || true)
advised=$(grep -n "xvfb-run -a bash scripts/play.sh" <<<"$output" | head -1 | cut -d: -f1 || true)
if [ -z "$installed" ] || [ -z "$advised" ] || [ "$installed" -gt "$advised" ]; then
  echo "play.sh must install the dependencies before it offers xvfb-run; it printed:"
  echo "$output"
  exit 1
fi
echo "play.sh installs the dependencies, then offers xvfb-run"
