#include "platform/win32/automation/stepped_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using win32::automation::SteppedClock;

constexpr std::int64_t kFrame = 16'666'667;

TEST(SteppedClockTest, EachFrameLastsTheFrameTimeWhenNothingElseMovedTheClock) {
  SteppedClock clock(kFrame, std::this_thread::get_id(), false);
  const std::int64_t start = clock.CoarseMonotonicNanoseconds();
  for (int frame = 1; frame <= 3; ++frame) {
    clock.FramePresented();
    EXPECT_EQ(clock.CoarseMonotonicNanoseconds(), start + frame * kFrame);
  }
}

TEST(SteppedClockTest, AFrameThatTookLongerIsNotStretchedFurther) {
  SteppedClock clock(kFrame, std::this_thread::get_id(), false);
  const std::int64_t start = clock.CoarseMonotonicNanoseconds();
  clock.Sleep(40);
  clock.FramePresented();
  EXPECT_EQ(clock.CoarseMonotonicNanoseconds(), start + 40'000'000);
  // The next frame is due a frame time after that one.
  clock.FramePresented();
  EXPECT_EQ(clock.CoarseMonotonicNanoseconds(), start + 40'000'000 + kFrame);
}

// Only the main thread moves the clock: other threads' sleeps and readings
// come at times no run repeats.
TEST(SteppedClockTest, OnlyTheMainThreadMovesTheClock) {
  SteppedClock clock(kFrame, std::this_thread::get_id(), false);
  const std::int64_t before = clock.CoarseMonotonicNanoseconds();
  std::thread other([&] {
    clock.Sleep(2);
    for (int i = 0; i < 100; ++i) clock.MonotonicNanoseconds();
  });
  other.join();
  EXPECT_EQ(clock.CoarseMonotonicNanoseconds(), before);

  clock.Sleep(5);
  EXPECT_EQ(clock.CoarseMonotonicNanoseconds(), before + 5'000'000);
  // A reading moves it a microsecond, so a loop that waits by reading ends.
  EXPECT_EQ(clock.MonotonicNanoseconds(), before + 5'001'000);
  EXPECT_EQ(clock.MonotonicNanoseconds(), before + 5'002'000);
}

TEST(SteppedClockTest, TheLocalTimeStartsAtAFixedMomentAndMovesWithTheClock) {
  SteppedClock clock(kFrame, std::this_thread::get_id(), false);
  win32::SYSTEMTIME time = clock.LocalTime();
  EXPECT_EQ(time.wYear, 2026);
  EXPECT_EQ(time.wMonth, 1);
  EXPECT_EQ(time.wDay, 1);
  EXPECT_EQ(time.wHour, 12);
  EXPECT_EQ(time.wMinute, 0);
  EXPECT_EQ(time.wSecond, 0);
  clock.Sleep(1500);
  time = clock.LocalTime();
  EXPECT_EQ(time.wSecond, 1);
  EXPECT_EQ(time.wMilliseconds, 500);
}

}  // namespace
