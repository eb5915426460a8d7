/*
 * Turns a frame-skip level into a speed factor and stores level, settings copy and factor
 * together, so the three always match after SetFrameSkipLevel.
 */
#include "game/shell/frame_skip.h"

#include <algorithm>
#include <array>

#include "game/shell/game_settings.h"
#include "game/shell/system_state.h"

namespace {

constexpr std::array<float, 3> kSpeedFactorByLevel{1.0f, 0.5f, 0.25f};

}  // namespace

namespace {

std::int32_t ClampedLevel(std::int32_t level) {
  // The table's size sets the top level, 3 - 1 = 2: 7 becomes 2, -4 becomes 0.
  return std::clamp(level, 0, static_cast<std::int32_t>(kSpeedFactorByLevel.size()) - 1);
}

}  // namespace

float SpeedFactorOfFrameSkipLevel(std::int32_t level) {
  return kSpeedFactorByLevel[static_cast<std::size_t>(ClampedLevel(level))];
}

void SetFrameSkipLevel(std::int32_t level) {
  level = ClampedLevel(level);
  g_SystemState.frameSkipLevel = level;
  g_GameSettings.FrameSkip = level;
  g_SystemState.speedFactor = SpeedFactorOfFrameSkipLevel(level);
}
