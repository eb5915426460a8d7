// While the front screen is the draw target, a 32 ms window timer shows
// what is drawn there; it stops once another target is selected.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/support/fake_clock.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr char kClass[] = "FrontScreenTimerTest";

win32::LRESULT Plain(win32::HWND window, win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  return win32::DefWindowProcA(window, message, wParam, lParam);
}

class FrontScreenTimerTest : public GraphicsTest {
 protected:
  FrontScreenTimerTest() {
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Plain;
    windowClass.lpszClassName = kClass;
    win32::RegisterClassExA(&windowClass);
    window_ = win32::CreateWindowExA(0, kClass, "", win32::WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                                     nullptr);
    g_WindowState.mainWindow = window_;
    g_WindowState.active = 1;
    Graphics_Screen_SetMode(64, 48, 32, 0);
    g_SystemWin.started = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    Pump();
    CallTrace_Clear();
  }
  ~FrontScreenTimerTest() override {
    Graphics_Terminate();
    win32::DestroyWindow(window_);
    win32::UnregisterClassA(kClass, nullptr);
    g_WindowState.mainWindow = nullptr;
  }
  static void Pump() {
    win32::MSG message{};
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) win32::DispatchMessageA(&message);
  }
  static int Flips() {
    const std::vector<std::string> calls = CallTrace_Get();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "Graphics_Screen_FlipFromSystem"));
  }
  // The clock before the window, whose messages are stamped with it.
  test_support::FakeClock clock_;
  win32::HWND window_ = nullptr;
};

TEST_F(FrontScreenTimerTest, ShowsTheFrontScreenEvery32MsWhileItIsTheTarget) {
  // The start selected the front screen.
  clock_.AdvanceMilliseconds(31);
  Pump();
  EXPECT_EQ(Flips(), 0);
  clock_.AdvanceMilliseconds(1);
  Pump();
  EXPECT_EQ(Flips(), 1);
  clock_.AdvanceMilliseconds(32);
  Pump();
  EXPECT_EQ(Flips(), 2);
  // Inactive: no present, but the timer keeps running.
  g_WindowState.active = 0;
  g_WindowState.runInBackground = 1;
  clock_.AdvanceMilliseconds(32);
  Pump();
  EXPECT_EQ(Flips(), 2);
  g_WindowState.active = 1;
  clock_.AdvanceMilliseconds(32);
  Pump();
  EXPECT_EQ(Flips(), 3);
  // Another target: the next tick stops the timer for good.
  ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMilliseconds(32);
    Pump();
  }
  EXPECT_EQ(Flips(), 3);
  EXPECT_EQ(win32::KillTimer(window_, kFrontScreenTimerId), win32::FALSE);
}

TEST_F(FrontScreenTimerTest, StopsOnceGraphicsHasEnded) {
  // The front screen stays the target across the end, but there is no
  // screen left to present.
  Graphics_Terminate();
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMilliseconds(32);
    Pump();
  }
  EXPECT_EQ(Flips(), 0);
  EXPECT_EQ(win32::KillTimer(window_, kFrontScreenTimerId), win32::FALSE);
}

}  // namespace
}  // namespace graphics_test
