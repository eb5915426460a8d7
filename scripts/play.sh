#!/usr/bin/env bash
# Installs what is missing, builds the player (release tree) and plays the
# bundled sample game in a window. Arguments go to the player.
#
# The game runs in sample-game/ itself: the player keeps its settings
# (Game.ini) and saves there, as it does beside any game.
set -euo pipefail
cd "$(dirname "$0")/.."

# Dependencies first: they bring xvfb-run, which the message below offers
# to a machine without a display.
bash scripts/install-deps.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<'TEXT'
play.sh: there is no display to open the game's window on (neither DISPLAY
nor WAYLAND_DISPLAY is set). Run it in a desktop session, or on a machine
without one under a virtual display:

    xvfb-run -a bash scripts/play.sh
TEXT
  exit 1
fi

cmake --preset release >/dev/null
cmake --build --preset release --target Game
cd sample-game
exec ../build/release/game/Game "$@"
