# The walk (walk.sh) once more, in a run that chose the hardware path on a
# machine where no OpenGL context can be made: SDL's dummy video driver has
# none and EGL's vendors are hidden. Direct3D 11 makes no device, the log
# says why, and the game plays on the software path exactly as the walk
# does: the same frames and recorded values (golden/walk).
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/walk.sh"
DRAWING="hardware"
OPENGL="none"
GOLDEN="walk"
LOGGED="Direct3D 11 が使えない理由：no OpenGL context: "
