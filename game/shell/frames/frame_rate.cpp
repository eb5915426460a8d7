#include "game/shell/frames/frame_rate.h"

#include "game/shell/state/system_state.h"
#include "library/core/system/RzClock.h"

FrameRateCounter g_FrameRateCounter;

namespace {

constexpr std::int32_t kWindowMilliseconds = 500;
constexpr std::int32_t kSecond = 1000;

}  // namespace

std::int32_t UpdateFpsAndPlayTime(bool count) {
  FrameRateCounter& c = g_FrameRateCounter;
  SystemState& state = g_SystemState;
  const std::int32_t now = RuZiv::Clock_GetMilliseconds();
  if (!c.started) {
    c.started = true;
    c.windowStart = c.secondBase = now;
  }
  if (count) {
    ++c.currentCount;
    if (now - c.windowStart >= kWindowMilliseconds) {
      c.windowCounts[c.windowIndex] = c.currentCount;
      c.windowIndex ^= 1;
      c.currentCount = 0;
      c.windowStart = now;
    }
  }
  if (now - c.secondBase >= kSecond) {
    const std::int32_t seconds = (now - c.secondBase) / kSecond;
    state.playSeconds += seconds;
    c.secondBase += seconds * kSecond;
  }
  state.playMilliseconds = now - c.secondBase;
  state.measuredFrameRate = c.windowCounts[0] + c.windowCounts[1];
  return state.measuredFrameRate;
}
