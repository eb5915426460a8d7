// The frame loop's pacing on a fake clock: the periods, the waits that even
// frames out, the draw ratio and the late frames of catch-up mode.

#include "game/scene/frame/frame_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Waiting moves the clock by exactly the time asked for, so the tests can check times to the
// millisecond without sleeping.
class FakeFrameClock : public FrameClock {
 public:
  std::int32_t NowMs() override { return now; }
  void WaitMs(std::int32_t milliseconds) override { now += milliseconds; }

  std::int32_t now = 1000;
};

// The rate picks the way of pacing, not the length of a frame: at 30 the frame step sets the
// period, and at 60 a pass lasts at least 16 ms even with frame step 2.
constexpr std::int32_t kCatchUpRate = 30;
constexpr std::int32_t kFullSpeedRate = 60;

// One pass of the loop after a frame whose work took `workMs`; whether the
// frame is drawn (drawing empties the accumulator, as the frame does).
bool Pass(FrameTiming& timing, FakeFrameClock& clock, std::int32_t workMs, std::int32_t rate, float ratio) {
  clock.now += workMs;
  PaceFrame(timing, rate, ratio, clock);
  if (!FrameIsDue(timing)) return false;
  timing.DrawAccumulator = 0;
  return true;
}

TEST(FramePacing, PeriodsAndTheThreeFrameBudgetFollowTheFrameStep) {
  struct Case {
    std::int32_t frameStep;
    std::int32_t period;
    std::int32_t budget;
  };
  // The budget is not three times the rounded period: 3 * 17 is 51 against 50, 3 * 33 is 99
  // against 100, and 3 * 50 is 150 against 149. Waiting by the period alone would drift by a
  // millisecond every three frames.
  for (const Case& c : std::vector<Case>{{1, 17, 50}, {2, 33, 100}, {3, 50, 149}}) {
    SCOPED_TRACE(c.frameStep);
    FrameTiming timing;
    StartFrameTiming(timing, c.frameStep, 500);
    EXPECT_EQ(timing.FramePeriodMs, c.period);
    EXPECT_EQ(timing.NormalFramePeriodMs, c.period);
    EXPECT_EQ(timing.ThreeFrameBudgetMs, c.budget);
    EXPECT_EQ(timing.RecentFrameMs, (std::array<std::int32_t, 3>{c.period, c.period, c.period}));
    EXPECT_EQ(timing.FrameStartMs, 500);
    EXPECT_EQ(timing.DrawAccumulator, 0.0f);
  }
}

TEST(FramePacing, CatchingUpEvensEveryThreeFramesOutToTheBudget) {
  for (const std::int32_t frameStep : {1, 2, 3}) {
    SCOPED_TRACE(frameStep);
    FakeFrameClock clock;
    FrameTiming timing;
    StartFrameTiming(timing, frameStep, clock.now);
    std::vector<std::int32_t> starts;
    for (int frame = 0; frame < 12; ++frame) {
      Pass(timing, clock, 5, kCatchUpRate, 1.0f);
      starts.push_back(clock.now);
    }
    // At frame step 1 the budget of 50 ms cannot be split into three equal whole milliseconds, so
    // the sum over any three frames in a row is checked and not the single frame.
    for (std::size_t i = 3; i < starts.size(); ++i)
      EXPECT_EQ(starts[i] - starts[i - 3], ThreeFrameBudgetFor(frameStep)) << "frames " << i - 3 << "-" << i;
  }
}

TEST(FramePacing, AtFullSpeedEveryPassTakesAtLeastSixteenMilliseconds) {
  struct Case {
    std::int32_t workMs;
    std::int32_t passMs;
  };
  for (const Case& c : std::vector<Case>{{0, 16}, {5, 16}, {16, 16}, {25, 25}}) {
    SCOPED_TRACE(c.workMs);
    FakeFrameClock clock;
    FrameTiming timing;
    StartFrameTiming(timing, 2, clock.now);  // the period does not matter here
    // The first pass sets the start time from which the measured second one counts.
    Pass(timing, clock, c.workMs, kFullSpeedRate, 1.0f);
    const std::int32_t before = clock.now;
    Pass(timing, clock, c.workMs, kFullSpeedRate, 1.0f);
    EXPECT_EQ(clock.now - before, c.passMs);
    // The recorded time is the work without the wait: with 5 ms of work, 11 ms are waited and 5 is
    // kept.
    EXPECT_EQ(timing.RecentFrameMs[0], c.workMs);
  }
}

// The gaps between the drawn frames of `frames` passes of 5 ms.
std::vector<int> DrawGaps(float ratio, std::int32_t rate, int frames) {
  FakeFrameClock clock;
  FrameTiming timing;
  StartFrameTiming(timing, 1, clock.now);
  std::vector<int> gaps;
  // -1 means that nothing was drawn yet, so the first drawn frame sets the mark without adding a
  // gap.
  int last = -1;
  for (int frame = 0; frame < frames; ++frame) {
    if (!Pass(timing, clock, 5, rate, ratio)) continue;
    if (last >= 0) gaps.push_back(frame - last);
    last = frame;
  }
  return gaps;
}

TEST(FramePacing, TheDrawRatioThinsTheDrawnFrames) {
  struct Case {
    float ratio;
    int every;
  };
  for (const std::int32_t rate : {kCatchUpRate, kFullSpeedRate}) {
    for (const Case& c : std::vector<Case>{{1.0f, 1}, {0.5f, 2}, {0.25f, 4}}) {
      SCOPED_TRACE(std::to_string(rate) + " fps, ratio " + std::to_string(c.ratio));
      const std::vector<int> gaps = DrawGaps(c.ratio, rate, 40);
      // Every gap the same; only the first frames (filling the accumulator
      // from 0) may pass without one.
      EXPECT_GE(gaps.size(), static_cast<std::size_t>(40 / c.every - 3));
      // The expected list takes its length from gaps, so an empty one would match. The minimum
      // above rules that out: at ratio 0.25 it is 40 / 4 - 3 = 7 gaps.
      EXPECT_EQ(gaps, std::vector<int>(gaps.size(), c.every));
    }
  }
}

TEST(FramePacing, OfTwoLateFramesInARowOnlyTheSecondIsDrawn) {
  struct Case {
    std::string name;
    std::vector<std::int32_t> workMs;
    std::string drawn;
  };
  // D is a drawn frame, a dot a skipped one; 40 ms of work is late against the 17 ms period. With
  // three late frames the first is skipped, the second drawn and the third skipped again, so a
  // game that stays slow still shows every other frame.
  const std::vector<Case> cases{
      {"on time", {5, 5, 5, 5}, "DDDD"},
      {"one late frame", {5, 40, 5, 5}, "D.DD"},
      {"two late frames", {5, 40, 40, 5}, "D.DD"},
      {"three late frames", {5, 40, 40, 40, 5}, "D.D.D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFrameClock clock;
    FrameTiming timing;
    StartFrameTiming(timing, 1, clock.now);
    // StartFrameTiming leaves the accumulator at 0; filling it here makes the first pass due, so
    // that a dot stands for lateness.
    timing.DrawAccumulator = 1.0f;
    timing.DrawAllowed = true;
    std::string drawn;
    for (const std::int32_t work : c.workMs)
      drawn += Pass(timing, clock, work, kCatchUpRate, 1.0f) ? 'D' : '.';
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST(FramePacing, ALateFrameIsNotWaitedFor) {
  FakeFrameClock clock;
  FrameTiming timing;
  StartFrameTiming(timing, 1, clock.now);
  Pass(timing, clock, 40, kCatchUpRate, 1.0f);
  // The work took the clock from 1000 to 1040, past the period, so nothing is added and the next
  // frame counts from there.
  EXPECT_EQ(timing.FrameStartMs, clock.now);
  EXPECT_EQ(clock.now, 1040);
}

}  // namespace
