# The walk (walk.sh) once more on the player's own default path, on a
# machine whose OpenGL draws on the processor (Mesa's rasteriser, chosen
# with OPENGL="processor" even where a GPU is). The player makes no
# Direct3D device there, since its software screens draw the same frames
# faster; its log says why, and the game plays exactly as the walk does:
# the same frames and recorded values (golden/walk).
# shellcheck disable=SC1091  # beside this file
source "$(dirname "${BASH_SOURCE[0]}")/walk.sh"
DRAWING=""
OPENGL="processor"
GOLDEN="walk"
LOGGED="Direct3D 11 が使えない理由：GPU がありません（OpenGL は CPU で描画します："
