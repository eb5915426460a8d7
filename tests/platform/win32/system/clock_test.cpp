#include "platform/win32/system/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/fake_clock.h"

namespace {

TEST(Clock, FakeClockDrivesEveryTimeFunction) {
  test_support::FakeClock clock(5000, {2025, 3, 0, 14, 9, 30, 15, 250});
  EXPECT_EQ(win32::GetTickCount(), 5000u);
  EXPECT_EQ(win32::GetCoarseTickCount(), 5000u);
  EXPECT_EQ(win32::timeGetTime(), 5000u);

  win32::LARGE_INTEGER frequency{}, before{}, after{};
  win32::QueryPerformanceFrequency(&frequency);
  win32::QueryPerformanceCounter(&before);
  win32::Sleep(16);
  win32::QueryPerformanceCounter(&after);
  EXPECT_EQ(after.QuadPart - before.QuadPart, frequency.QuadPart * 16 / 1000);
  EXPECT_EQ(win32::GetTickCount(), 5016u);
  EXPECT_EQ(clock.SleptMilliseconds(), 16);

  win32::SYSTEMTIME now{};
  win32::GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2025);
  EXPECT_EQ(now.wDay, 14);
  EXPECT_EQ(now.wMilliseconds, 250);
}

TEST(Clock, TickCountWrapsAtThirtyTwoBits) {
  test_support::FakeClock clock(0xFFFFFFFFll);
  EXPECT_EQ(win32::GetTickCount(), 0xFFFFFFFFu);
  clock.AdvanceMilliseconds(2);
  EXPECT_EQ(win32::GetTickCount(), 1u);
}

// The coarse count is the precise one as of a recent timer tick: never
// ahead of it, and behind by a tick at most (a generous bound here, since
// a loaded virtual machine may see its timer ticks late).
TEST(Clock, CoarseTickCountTrailsTheTickCountByATickAtMost) {
  for (int i = 0; i < 100; ++i) {
    const win32::DWORD before = win32::GetTickCount();
    const win32::DWORD coarse = win32::GetCoarseTickCount();
    const win32::DWORD after = win32::GetTickCount();
    EXPECT_LE(static_cast<std::int32_t>(coarse - after), 0);
    EXPECT_LE(static_cast<std::int32_t>(before - coarse), 50);
    win32::Sleep(1);
  }
}

TEST(Clock, SystemClockMovesForwardAndSleeps) {
  win32::LARGE_INTEGER before{}, after{};
  win32::QueryPerformanceCounter(&before);
  win32::Sleep(5);
  win32::QueryPerformanceCounter(&after);
  EXPECT_GE(after.QuadPart - before.QuadPart, 5 * 10'000);

  win32::SYSTEMTIME now{};
  win32::GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
}

}  // namespace
