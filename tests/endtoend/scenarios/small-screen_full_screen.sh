# The small screen (small-screen.sh) once more in full screen: Game.ini's
# WindowModeFlag=0. The 320 x 240 screen is drawn as in a window (on
# Direct3D 9 and 11 into the sub back buffer, which each present copies,
# scaled, onto the display's buffer), so every frame must be the windowed
# run's own (golden/small-screen and each back end's pictures of it), and
# the recorded values too.
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/small-screen.sh"
GAME_INI="WindowModeFlag=0"
GOLDEN="small-screen"
