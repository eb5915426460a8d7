/*
 * Turns a frame-skip level into a speed factor and keeps both in a system state. Levels are
 * clamped before use, which also keeps the table index in range: 7 becomes 2 with factor 0.25.
 */
#include "game/shell/state/frame_skip.h"

#include <algorithm>
#include <array>

#include "game/shell/files/game_ini.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::array<float, 3> kSpeedFactors{1.0f, 0.5f, 0.25f};

std::int32_t ClampLevel(std::int32_t level) { return std::clamp(level, 0, 2); }

}  // namespace

float SpeedFactorOfFrameSkipLevel(std::int32_t level) {
  return kSpeedFactors[static_cast<std::size_t>(ClampLevel(level))];
}

void ApplyFrameSkipLevel(SystemState& state, std::int32_t level) {
  const std::int32_t clamped = ClampLevel(level);
  state.speedFactor = SpeedFactorOfFrameSkipLevel(clamped);
  state.frameSkipLevel = clamped;
  // The setting changes even when `state` is not the live system state.
  g_GameIni.FrameSkip = clamped;
}

void SetFrameSkipLevel(std::int32_t level) { ApplyFrameSkipLevel(g_SystemState, level); }
