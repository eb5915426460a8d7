/*
 * Measures each pass of the map loop against a clock, then waits or withholds drawing. PaceFrame
 * picks one of two routes by the internal rate; both work on the same FrameTiming, so the late
 * count and the permission to draw carry over from one to the other. StartFrameTiming has to come
 * first, since it sets the time the first duration is measured from.
 */
#include "game/scene/frame/frame_pacing.h"

#include <algorithm>
#include <numeric>

#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"

namespace {

// The internal rate from which the loop runs at full speed.
constexpr std::int32_t kFullSpeedRate = 54;
constexpr std::int32_t kFullSpeedPassMs = 16;
constexpr double kSixtiethMs = 16.6;

class LayerClock : public FrameClock {
 public:
  std::int32_t NowMs() override { return RuZiv::Clock_GetMilliseconds(); }
  void WaitMs(std::int32_t milliseconds) override { RuZiv::Library_WaitMs(milliseconds); }
};

// The cast drops the fraction, so adding a half rounds to the nearest only for values that are not
// negative.
std::int32_t Rounded(double value) { return static_cast<std::int32_t>(value + 0.5); }

void RecordFrameDuration(FrameTiming& timing, std::int32_t duration) {
  timing.RecentFrameMs[2] = timing.RecentFrameMs[1];
  timing.RecentFrameMs[1] = timing.RecentFrameMs[0];
  timing.RecentFrameMs[0] = duration;
}

void PaceAtFullSpeed(FrameTiming& timing, FrameClock& clock) {
  const std::int32_t newest = clock.NowMs() - timing.FrameStartMs;
  RecordFrameDuration(timing, newest);
  timing.LateSum = 0;
  const std::int32_t wait = std::max(0, kFullSpeedPassMs - newest);
  if (wait > 0) clock.WaitMs(wait);
  // This pass's draw ratio is not added yet: from an empty accumulator and a ratio of 1.0,
  // permission comes on the second pass.
  if (timing.DrawAccumulator >= 1.0f) timing.DrawAllowed = true;
}

// Behind time the loop stops waiting and leaves the late frame undrawn,
// but of two late frames in a row the second is drawn. On time, it waits
// until the last three frames took three periods.
void CatchUp(FrameTiming& timing, FrameClock& clock) {
  const std::int32_t now = clock.NowMs();
  const std::int32_t over = now - timing.FrameStartMs - timing.FramePeriodMs;
  if (timing.DrawAllowed) {
    timing.LateSum += std::max(0, over);
  } else {
    // After an undrawn frame the sum starts again and may go negative: 15 ms against a period of
    // 17 leaves -2, which offsets later lateness.
    timing.LateSum = over;
  }
  RecordFrameDuration(timing, now - timing.FrameStartMs);
  if (timing.LateSum > 0) {
    timing.DrawAllowed = false;
    // With a period of 17, a frame of 25 ms is left undrawn; if the next takes 20, the count
    // reaches 2 and drawing is allowed.
    if (++timing.LateCount > 1) {
      timing.DrawAllowed = true;
      timing.LateSum = 0;
      timing.LateCount = 0;
    }
    return;
  }
  if (timing.DrawAllowed) {
    const std::int32_t spent = std::accumulate(timing.RecentFrameMs.begin(), timing.RecentFrameMs.end(), 0);
    const std::int32_t wait = std::max(0, timing.ThreeFrameBudgetMs - spent);
    if (wait > 0) clock.WaitMs(wait);
    // The wait counts as part of this frame: 10, 17 and 17 ms against a budget of 50 wait 6, and
    // the newest becomes 16.
    timing.RecentFrameMs[0] += wait;
  }
  timing.LateCount = 0;
  timing.DrawAllowed = true;
}

}  // namespace

FrameClock& LayerFrameClock() {
  static LayerClock clock;
  return clock;
}

std::int32_t FramePeriodFor(std::int32_t frameStep) { return Rounded(frameStep * kSixtiethMs); }

std::int32_t ThreeFrameBudgetFor(std::int32_t frameStep) { return Rounded(frameStep * kSixtiethMs * 3); }

void StartFrameTiming(FrameTiming& timing, std::int32_t frameStep, std::int32_t nowMs) {
  timing.DrawAccumulator = 0;
  timing.FrameStartMs = nowMs;
  timing.NormalFramePeriodMs = timing.FramePeriodMs = FramePeriodFor(frameStep);
  timing.ThreeFrameBudgetMs = ThreeFrameBudgetFor(frameStep);
  // Full periods stand in for the missing history, so the first frames are not made to wait for
  // three whole periods.
  timing.RecentFrameMs.fill(timing.FramePeriodMs);
  timing.LateSum = 0;
  timing.LateCount = 0;
}

void PaceFrame(FrameTiming& timing, std::int32_t internalRate, float drawRatio, FrameClock& clock) {
  if (internalRate >= kFullSpeedRate) {
    PaceAtFullSpeed(timing, clock);
  } else {
    CatchUp(timing, clock);
  }
  timing.DrawAccumulator += drawRatio;
  // Read again after the wait, so that the wait is not charged to the next frame.
  timing.FrameStartMs = clock.NowMs();
}
