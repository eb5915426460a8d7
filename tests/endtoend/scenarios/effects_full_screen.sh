# The effects (effects.sh) once more in full screen: Game.ini's
# WindowModeFlag=0. The screen is drawn as in a window (on Direct3D 9 and
# 11 into the sub back buffer, which each present copies onto the display's
# buffer), and the dimmed, misty meadow and cellar are drawn blended over
# what the frame holds, so a present that left the device in another state
# than the next frame's draws expect shows here: every frame must be the
# windowed run's own (golden/effects and each back end's pictures of it),
# and the recorded values too.
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/effects.sh"
GAME_INI="WindowModeFlag=0"
GOLDEN="effects"
