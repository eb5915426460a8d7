# shellcheck shell=bash disable=SC2034  # sets what the sourcing script reads
# The back end a scenario is played on (sourced by the scripts beside it,
# after the scenario). ENDTOEND_BACK_END="d3d11" plays it with the hardware
# path, Direct3D 11 drawing on OpenGL (headless EGL, llvmpipe in the tests),
# and compares its frames with golden-d3d11/ instead of golden/: the device's
# sampling and blending round differently from the software rasteriser, so
# each back end has pictures of its own. A test play must log that it made
# Direct3D 11's swap chain (the player falls back to software without one).
# ENDTOEND_BACK_END="d3d9" does the same on Direct3D 9, the choice a player
# makes with Old_DirectX_Use=1 in Game.ini: the copy of the game that is
# played gets a Game.ini holding that line after the scenario's own lines
# (GAME_INI; every other setting keeps the default it has without the
# file), its frames are compared with golden-d3d9/, and a test play must
# log that Direct3D 9's device was made.
# Unset or "software": the scenario's own choice (software unless it says).
case "${ENDTOEND_BACK_END:-software}" in
  software)
    golden_root="golden"
    ;;
  d3d11)
    golden_root="golden-d3d11"
    DRAWING="hardware"
    if [ -z "${LOGGED:-}" ] && [[ "${GAME_ARGS:-}" == *Test_Of_Main* ]]; then
      LOGGED="IDXGISwapChain を作成します.... 成功"
    fi
    ;;
  d3d9)
    golden_root="golden-d3d9"
    DRAWING="hardware"
    GAME_INI="${GAME_INI:+$GAME_INI
}Old_DirectX_Use=1"
    if [ -z "${LOGGED:-}" ] && [[ "${GAME_ARGS:-}" == *Test_Of_Main* ]]; then
      LOGGED="IDirect3DDevice9 オブジェクトを取得します.... ハードウエア頂点演算を使用します"
    fi
    ;;
  *)
    echo "ENDTOEND_BACK_END is software, d3d11 or d3d9, not ${ENDTOEND_BACK_END}." >&2
    exit 2
    ;;
esac
