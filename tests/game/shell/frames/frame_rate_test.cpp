// The logic frame rate and the play time on the fake clock, and the
// frame-skip level.

#include "game/shell/frames/frame_rate.h"

#include <gtest/gtest.h>

#include "game/shell/files/game_ini.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/system_state.h"
#include "tests/support/fake_clock.h"

namespace {

class FrameRateTest : public ::testing::Test {
 protected:
  FrameRateTest() {
    g_FrameRateCounter = FrameRateCounter{};
    g_SystemState.playSeconds = 0;
    g_SystemState.playMilliseconds = 0;
    g_SystemState.measuredFrameRate = 0;
  }
  ~FrameRateTest() override {
    g_FrameRateCounter = FrameRateCounter{};
    g_SystemState.playSeconds = saved_.playSeconds;
    g_SystemState.playMilliseconds = saved_.playMilliseconds;
    g_SystemState.measuredFrameRate = saved_.measuredFrameRate;
  }

  // Frames at 60 a second: one every 16 2/3 ms.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock_.AdvanceNanoseconds(16'666'667);
      UpdateFpsAndPlayTime(true);
    }
  }

  test_support::FakeClock clock_{5000};

 private:
  struct Saved {
    std::int32_t playSeconds;
    std::int32_t playMilliseconds;
    std::int32_t measuredFrameRate;
  } saved_{g_SystemState.playSeconds, g_SystemState.playMilliseconds, g_SystemState.measuredFrameRate};
};

TEST_F(FrameRateTest, TheRateCountsTheLastTwoCompletedHalfSecondWindows) {
  struct Case {
    int framesBefore;  // 60 a second
    std::int32_t rate;
  };
  // The first window closes on the first call 500 ms after the first call
  // (frame 31, counted into it); each later one 30 frames on.
  const Case cases[] = {{1, 0}, {29, 0}, {1, 31}, {30, 61}, {30, 60}, {300, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framesBefore);
    RunFrames(c.framesBefore);
    EXPECT_EQ(g_SystemState.measuredFrameRate, c.rate);
    EXPECT_EQ(UpdateFpsAndPlayTime(false), c.rate);
  }
}

TEST_F(FrameRateTest, CallsThatDoNotCountLeaveTheRateButMoveThePlayTime) {
  RunFrames(40);
  const std::int32_t rate = g_SystemState.measuredFrameRate;
  for (int i = 0; i < 100; ++i) {
    clock_.AdvanceMilliseconds(20);
    UpdateFpsAndPlayTime(false);
  }
  EXPECT_EQ(g_SystemState.measuredFrameRate, rate);
  EXPECT_EQ(g_SystemState.playSeconds, 2);
}

TEST_F(FrameRateTest, PlayTimeAdvancesInWholeSecondsAndKeepsTheRemainder) {
  UpdateFpsAndPlayTime(true);
  clock_.AdvanceMilliseconds(999);
  UpdateFpsAndPlayTime(true);
  EXPECT_EQ(g_SystemState.playSeconds, 0);
  EXPECT_EQ(g_SystemState.playMilliseconds, 999);
  clock_.AdvanceMilliseconds(1);
  UpdateFpsAndPlayTime(true);
  EXPECT_EQ(g_SystemState.playSeconds, 1);
  EXPECT_EQ(g_SystemState.playMilliseconds, 0);
  // 2500 ms after the second base: two seconds more, 500 ms left over, and
  // the base moved on by 2000 ms.
  clock_.AdvanceMilliseconds(2500);
  UpdateFpsAndPlayTime(true);
  EXPECT_EQ(g_SystemState.playSeconds, 3);
  EXPECT_EQ(g_SystemState.playMilliseconds, 500);
  clock_.AdvanceMilliseconds(500);
  UpdateFpsAndPlayTime(false);
  EXPECT_EQ(g_SystemState.playSeconds, 4);
  EXPECT_EQ(g_SystemState.playMilliseconds, 0);
}

TEST_F(FrameRateTest, RateAndPlayTimeGoOnWhenTheMillisecondTimerWrapsRound) {
  // The timer holds 31 bits: 250 ms after this first call it starts at 0
  // again.
  clock_.AdvanceMilliseconds((std::int64_t{1} << 31) - 5000 - 250);
  UpdateFpsAndPlayTime(true);
  clock_.AdvanceMilliseconds(2500);
  UpdateFpsAndPlayTime(false);
  EXPECT_EQ(g_SystemState.playSeconds, 2);
  EXPECT_EQ(g_SystemState.playMilliseconds, 500);
  RunFrames(120);
  EXPECT_EQ(g_SystemState.measuredFrameRate, 60);
  EXPECT_EQ(g_SystemState.playSeconds, 4);
}

TEST(FrameSkipTest, TheLevelIsClampedAndSetsTheSpeedFactorAndTheSetting) {
  const std::int32_t savedLevel = g_SystemState.frameSkipLevel;
  const float savedFactor = g_SystemState.speedFactor;
  const std::int32_t savedSetting = g_GameIni.FrameSkip;
  struct Case {
    std::int32_t level;
    std::int32_t stored;
    float factor;
  };
  for (const Case& c : {Case{-3, 0, 1.0f}, Case{0, 0, 1.0f}, Case{1, 1, 0.5f}, Case{2, 2, 0.25f},
                        Case{7, 2, 0.25f}}) {
    SCOPED_TRACE(c.level);
    SetFrameSkipLevel(c.level);
    EXPECT_EQ(g_SystemState.frameSkipLevel, c.stored);
    EXPECT_EQ(g_SystemState.speedFactor, c.factor);
    EXPECT_EQ(g_GameIni.FrameSkip, c.stored);
  }
  g_SystemState.frameSkipLevel = savedLevel;
  g_SystemState.speedFactor = savedFactor;
  g_GameIni.FrameSkip = savedSetting;
}

}  // namespace
