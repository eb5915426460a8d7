// The vertical-blank wait through DirectDraw: the measured refresh period
// and where a wait ends, on the stand-in's blanks at the display's rate.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/directx/ddraw/ddraw.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/windows/gdi.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/support/fake_clock.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

std::int64_t DisplayPeriodNanoseconds() {
  win32::HDC screen = win32::GetDC(nullptr);
  int rate = win32::GetDeviceCaps(screen, win32::VREFRESH);
  win32::ReleaseDC(nullptr, screen);
  return 1'000'000'000 / (rate > 0 ? rate : 60);
}

std::int64_t NowNanoseconds() {
  win32::LARGE_INTEGER ticks{};
  win32::QueryPerformanceCounter(&ticks);
  return ticks.QuadPart * 100;
}

using VerticalBlankTest = GraphicsTest;

class BlankRateTest : public VerticalBlankTest {
 protected:
  ~BlankRateTest() override { ddraw::SetVerticalBlankRate(0); }
};

TEST_F(BlankRateTest, RegularBlanksGiveThePeriodAndTheWaitSleepsUntilJustBeforeTheBlank) {
  test_support::FakeClock clock;
  ddraw::SetVerticalBlankRate(50);
  ASSERT_EQ(GraphicsApi_DirectDraw_Create(), 0);
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  EXPECT_EQ(GraphicsApi_DirectDraw_RefreshPeriod(), 20'000);
  // Right after a blank: sleep to 3 ms before the next one, then block.
  GraphicsApi_DirectDraw_WaitVSync();
  const std::int64_t blank = NowNanoseconds();
  EXPECT_EQ(blank % 20'000'000, 0);
  const std::int64_t sleptBefore = clock.SleptMilliseconds();
  GraphicsApi_DirectDraw_WaitVSync();
  EXPECT_EQ(NowNanoseconds() - blank, 20'000'000);
  EXPECT_EQ(clock.SleptMilliseconds() - sleptBefore, 20);
}

TEST_F(VerticalBlankTest, IrregularBlanksLeaveThePeriodUnknown) {
  // On the fake clock a 60 Hz blank is reached in whole milliseconds, 16 or
  // 17 apart: never ten periods within 1 ms of each other in a row.
  test_support::FakeClock clock;
  ddraw::SetVerticalBlankRate(60);
  ASSERT_EQ(GraphicsApi_DirectDraw_Create(), 0);
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  ddraw::SetVerticalBlankRate(0);
  EXPECT_EQ(GraphicsApi_DirectDraw_RefreshPeriod(), -1);
}

TEST_F(VerticalBlankTest, LateWaitEndsAtTheNextBlank) {
  test_support::FakeClock clock;
  ASSERT_EQ(GraphicsApi_DirectDraw_Create(), 0);
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  const std::int64_t period = DisplayPeriodNanoseconds();
  clock.AdvanceMilliseconds(50);
  const std::int64_t calledAt = NowNanoseconds();
  GraphicsApi_DirectDraw_WaitVSync();
  const std::int64_t endedAt = NowNanoseconds();
  // Blocked at once: at the first blank after the call, give or take the
  // fake clock's whole milliseconds.
  EXPECT_LE(endedAt - calledAt, period + 1'000'000);
  EXPECT_LT(endedAt % period, 1'000'000);
}

TEST_F(VerticalBlankTest, WithoutDirectDrawNothingWaits) {
  test_support::FakeClock clock;
  GraphicsApi_DirectDraw_Release();
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  GraphicsApi_DirectDraw_WaitVSync();
  EXPECT_EQ(GraphicsApi_DirectDraw_RefreshPeriod(), -1);
  EXPECT_EQ(clock.SleptMilliseconds(), 0);
}

TEST_F(VerticalBlankTest, UnavailableDirectDrawRecordsTheError) {
  directx::SetAvailable(directx::Interface::DirectDraw, false);
  EXPECT_EQ(GraphicsApi_DirectDraw_Create(), -1);
  EXPECT_EQ(Log_GetLastErrorCode(), 0x1020001);
  EXPECT_TRUE(LogHas(u"DirectDraw オブジェクトの取得を行います....  オブジェクトの取得に失敗しました"));
  EXPECT_EQ(Graphics_Hardware_GetDirectDrawObject(), nullptr);
}

}  // namespace
}  // namespace graphics_test
