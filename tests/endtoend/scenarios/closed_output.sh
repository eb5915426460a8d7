# The walk (walk.sh) with nobody reading the player's output: its standard
# output and error go to a pipe whose reader has already gone (a launcher
# that exited, `Game | head`). The game's folder is read-only, so every
# write of Game.ini fails with a message there, and the machine has no GPU
# (OpenGL draws on the processor), so the player says there why it draws in
# software. The messages are dropped and the game plays exactly as the walk
# does: the same frames and recorded values (golden/walk), and its end.
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/walk.sh"
DRAWING=""
OPENGL="processor"
GOLDEN="walk"
READ_ONLY="yes"
OUTPUT="closed"
