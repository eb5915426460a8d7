#include "game/shell/frames/frame_rate.h"

#include "game/shell/state/system_state.h"
#include "library/core/system/RzClock.h"

FrameRateCounter g_FrameRateCounter;

namespace {

constexpr std::int32_t kWindowMilliseconds = 500;
constexpr std::int32_t kSecond = 1000;
// The layer's millisecond timer holds 31 bits and starts at 0 again after
// about 24.8 days; times are compared and moved on modulo that, so the
// counting goes on across the turn instead of stopping for the rest of the
// run.
constexpr std::uint32_t kTimerMask = 0x7FFFFFFFu;

std::int32_t Later(std::int32_t time, std::int32_t milliseconds) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(time) + static_cast<std::uint32_t>(milliseconds)) & kTimerMask);
}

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
    if (RuZiv::Clock_MillisecondsBetween(c.windowStart, now) >= kWindowMilliseconds) {
      c.windowCounts[c.windowIndex] = c.currentCount;
      c.windowIndex ^= 1;
      c.currentCount = 0;
      c.windowStart = now;
    }
  }
  const std::int32_t elapsed = RuZiv::Clock_MillisecondsBetween(c.secondBase, now);
  const std::int32_t seconds = elapsed / kSecond;
  if (seconds > 0) {
    state.playSeconds += seconds;
    c.secondBase = Later(c.secondBase, seconds * kSecond);
  }
  state.playMilliseconds = elapsed - seconds * kSecond;
  state.measuredFrameRate = c.windowCounts[0] + c.windowCounts[1];
  return state.measuredFrameRate;
}
