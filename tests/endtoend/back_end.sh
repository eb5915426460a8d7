# shellcheck shell=bash disable=SC2034  # sets what the sourcing script reads
# The back end a scenario is played on (sourced by the scripts beside it,
# after the scenario). ENDTOEND_BACK_END="d3d11" plays it with the hardware
# path, Direct3D 11 drawing on OpenGL (headless EGL, llvmpipe in the tests),
# and compares its frames with golden-d3d11/ instead of golden/: the device's
# sampling and blending round differently from the software rasteriser, so
# each back end has pictures of its own. A test play must log that it made
# Direct3D 11's swap chain (the player falls back to software without one).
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
  *)
    echo "ENDTOEND_BACK_END is software or d3d11, not ${ENDTOEND_BACK_END}." >&2
    exit 2
    ;;
esac
