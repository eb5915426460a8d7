# shellcheck shell=bash
# Sourced by the scripts that play the tree's Game many times in folders
# of their own (soak.sh, movie-flash-check.sh).

# tree_game TREE BUILD: sets game to TREE's Game (build/TREE/game/Game),
# when BUILD is 1 first building it (and configuring the tree if it never
# was). Exits the script with 2, saying how to build it, when there is no
# Game to run.
tree_game() {
  local tree=$1 build=$2 root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  game="$root/build/$tree/game/Game"
  if [ "$build" = 1 ]; then
    (cd "$root" && { [ -f "build/$tree/CMakeCache.txt" ] || cmake --preset "$tree" >/dev/null; } &&
      cmake --build --preset "$tree" --target Game >/dev/null)
  fi
  if [ ! -x "$game" ]; then
    echo "${0##*/}: $game is missing: cmake --preset $tree && cmake --build --preset $tree --target Game" >&2
    exit 2
  fi
}

# keep_folder FOLDER DEFAULT: makes FOLDER (DEFAULT when FOLDER is empty),
# where the plays are kept, and sets keep to its absolute path, which the
# plays use from folders of their own.
keep_folder() {
  keep=${1:-$2}
  mkdir -p "$keep"
  keep=$(cd "$keep" && pwd)
}
