# The walk (walk.sh) once more in full screen: Game.ini's WindowModeFlag=0.
# The screen is drawn as in a window (on Direct3D 9 and 11 into the sub
# back buffer, which each present copies onto the display's buffer), so
# every frame must be the windowed walk's own (golden/walk and each back
# end's pictures of it), and the recorded values too.
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/walk.sh"
GAME_INI="WindowModeFlag=0"
GOLDEN="walk"
