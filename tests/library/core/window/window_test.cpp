// The main window under SDL's dummy video driver: creation with the
// requested client size and style, moving, rescaling, destruction, the
// second-instance check, full screen, the cursor and coordinates.

#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "platform/win32/windows/desktop.h"
#include "platform/win32/windows/messages.h"
#include "tests/library/core/window/window_fixture.h"

namespace {

using namespace RuZiv;
using core_test::WindowTest;

constexpr win32::DWORD kStyle7 = 0x80CB0000u;

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

win32::NativeWindowView Native() {
  win32::NativeWindowView view{};
  EXPECT_TRUE(win32::DescribeNativeWindow(g_WindowState.mainWindow, &view));
  return view;
}

TEST_F(WindowTest, IsCreatedMovedRescaledAndDestroyed) {
  Window_SelectStyle(kGameWindowStyle);
  ASSERT_EQ(Window_Create(), 0);
  const win32::HWND window = Window_GetHwnd();
  ASSERT_NE(window, nullptr);

  // Style 7, shown, its client area the screen image's size, centred on
  // the 1024 x 768 dummy display (caption 23, fixed frame 3).
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(window, win32::GWL_STYLE)),
            kStyle7 | win32::WS_VISIBLE);
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(window, win32::GWL_EXSTYLE)),
            win32::WS_EX_WINDOWEDGE);
  win32::RECT client = ClientRect();
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  win32::RECT rect{};
  win32::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, (1024 - 646) / 2);
  EXPECT_EQ(rect.top, (768 - 509) / 2);
  EXPECT_EQ(g_WindowState.clientRect.left, rect.left + 3);
  EXPECT_EQ(g_WindowState.clientRect.top, rect.top + 26);
  win32::NativeWindowView view = Native();
  EXPECT_EQ(view.width, 640);
  EXPECT_EQ(view.height, 480);
  EXPECT_EQ(view.x, g_WindowState.clientRect.left);
  EXPECT_TRUE(view.shown);
  EXPECT_TRUE(view.decorated);
  EXPECT_FALSE(view.resizable);
  EXPECT_EQ(g_WindowState.shown, 1);
  EXPECT_EQ(g_WindowState.creating, 0);
  EXPECT_EQ(g_WindowState.cursorSetting, 1);
  EXPECT_TRUE(Contains(Log_GetMemoryText(), u"二重起動はされていませんでした\n"));
  EXPECT_TRUE(Contains(Log_GetMemoryText(), u"ウインドウの作成に成功しました\n"));

  // Moved: the window's top-left goes where asked; the client area follows.
  Window_SetPosition(100, 50);
  win32::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(g_WindowState.clientRect.left, 103);
  EXPECT_EQ(g_WindowState.clientRect.top, 76);
  EXPECT_EQ(Native().x, 103);
  EXPECT_EQ(g_WindowState.positionRequested, 0);  // used once, outside the start-up

  // Rescaled: the client area grows with the scale and is centred again.
  Window_SetSizeScale(1.5, 1.5);
  client = ClientRect();
  EXPECT_EQ(client.right, 960);
  EXPECT_EQ(client.bottom, 720);
  win32::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, (1024 - 966) / 2);
  EXPECT_EQ(rect.top, (768 - 749) / 2);
  EXPECT_EQ(Native().width, 960);
  EXPECT_EQ(Native().height, 720);

  // Resizable: a sizing frame around the same client area.
  Window_SetResizable(1, 1);
  EXPECT_NE(win32::GetWindowLongA(window, win32::GWL_STYLE) & win32::WS_THICKFRAME, 0);
  EXPECT_EQ(ClientRect().right, 960);

  // Destroyed: closed through its own messages, the class and the loader gone.
  Log_ClearMemoryText();
  EXPECT_EQ(Window_Destroy(), 0);
  EXPECT_FALSE(win32::IsWindow(window));
  EXPECT_EQ(g_WindowState.windowDestroyed, 1);
  EXPECT_EQ(g_WindowState.quit, 1);
  EXPECT_EQ(SystemWin_ProcessMessages(), -1);
  EXPECT_EQ(Log_GetMemoryText(),
            u"ウィンドウ関連の終了処理... ウインドウを閉じようとしています\n"
            u"ウインドウが破棄されようとしています\n"
            u"ソフトを終了する準備が整いました\n"
            u"完了\n");
  EXPECT_TRUE(win32::UnregisterClassA("D123987X", nullptr) == win32::FALSE);  // already gone
  g_WindowState.mainWindow = nullptr;
}

TEST_F(WindowTest, APositionRequestMadeBeforeTheStartPlacesTheWindow) {
  g_SystemWin.startupUnderway = 1;
  Window_SetPosition(40, 30);  // no window yet: kept
  ASSERT_EQ(Window_Create(), 0);
  win32::RECT rect{};
  win32::GetWindowRect(Window_GetHwnd(), &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(g_WindowState.clientRect.left, 43);
}

TEST_F(WindowTest, ASecondCopyOfTheSameGameFailsWithTheErrorRecord) {
  Window_SetTitle("ゲーム");
  ASSERT_EQ(Window_Create(), 0);
  const win32::HWND first = Window_GetHwnd();
  char title[32] = {};
  win32::GetWindowTextA(first, title, sizeof title);
  EXPECT_STREQ(title, "ゲーム");

  Log_ClearMemoryText();
  EXPECT_EQ(Window_Create(), -1);
  EXPECT_EQ(Window_GetHwnd(), nullptr);
  EXPECT_EQ(g_WindowState.quit, 1);
  EXPECT_EQ(Library_IsEndRequested(), 1);
  EXPECT_EQ(Log_GetLastErrorCode(), kErrorSecondInstance);
  EXPECT_TRUE(
      Contains(Log_GetMemoryText(), u"ソフトの二重起動検査... 二重起動されています、ソフトを終了します\n"));

  // The first window is ended as usual.
  g_WindowState.mainWindow = first;
  g_WindowState.quit = 0;
  Window_Destroy();
  EXPECT_FALSE(win32::IsWindow(first));
  g_WindowState.mainWindow = nullptr;
}

TEST_F(WindowTest, StyleIndexesOutsideTheTableAreRefused) {
  ASSERT_EQ(Window_Create(), 0);
  EXPECT_EQ(Window_SelectStyle(12), -1);
  EXPECT_EQ(Window_SelectStyle(-1), -1);
  EXPECT_EQ(g_WindowState.styleIndex, 0);
  // Without a frame the client area first fills the whole window; the size
  // message that follows re-applies the placement, which brings the client
  // back to the screen image's size at the natural scale.
  EXPECT_EQ(Window_SelectStyle(2), 0);
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(Window_GetHwnd(), win32::GWL_STYLE)),
            0x80080000u | win32::WS_VISIBLE);
  win32::RECT after{};
  win32::GetWindowRect(Window_GetHwnd(), &after);
  EXPECT_EQ(after.right - after.left, 640);
  EXPECT_EQ(ClientRect().right, 640);
  EXPECT_EQ(ClientRect().bottom, 480);
}

TEST_F(WindowTest, ChangingToTheCurrentModeOnlyLogs) {
  ASSERT_EQ(Window_Create(), 0);
  Log_ClearMemoryText();
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"ChangeWindowMode実行 \n");
}

TEST_F(WindowTest, FullScreenCoversTheDisplaysCornerTopmostWithoutCursor) {
  ASSERT_EQ(ChangeWindowMode(0), 0);
  ASSERT_EQ(Window_Create(), 0);
  const win32::HWND window = Window_GetHwnd();
  win32::RECT rect{};
  win32::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  // By default the 640 x 480 screen is shown at the display's own
  // resolution, which is the size of the full-screen image.
  const RuZiv::DisplayRecord* display = RuZiv::Graphics_Display_GetSelected();
  EXPECT_EQ(rect.right, display->width);
  EXPECT_EQ(rect.bottom, display->height);
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(window, win32::GWL_STYLE)),
            win32::WS_POPUP | win32::WS_VISIBLE);
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(window, win32::GWL_EXSTYLE)),
            win32::WS_EX_TOPMOST);
  EXPECT_TRUE(Native().alwaysOnTop);
  EXPECT_FALSE(Native().decorated);
  EXPECT_EQ(g_WindowState.cursorSetting, 0);
  EXPECT_FALSE(win32::IsCursorDrawn());
  double x = 0.0;
  EXPECT_EQ(Window_GetSizeScale(&x, nullptr), 1.0);

  // And back to a window: the frame returns, the cursor with it.
  ASSERT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(static_cast<win32::DWORD>(win32::GetWindowLongA(window, win32::GWL_EXSTYLE)),
            win32::WS_EX_WINDOWEDGE);
  EXPECT_EQ(ClientRect().right, 640);
}

TEST_F(WindowTest, HidingTheCursorOutsideTheClientAreaLeavesItVisible) {
  ASSERT_EQ(Window_Create(), 0);
  const win32::RECT& client = g_WindowState.clientRect;
  win32::SetCursorPos(client.left - 10, client.top);
  Window_SetCursorVisible(0);
  EXPECT_TRUE(win32::IsCursorDrawn());
  EXPECT_EQ(Window_IsCursorShown(), 0);

  win32::SetCursorPos(client.left + 10, client.top + 10);
  Window_SetCursorVisible(-1);
  EXPECT_FALSE(win32::IsCursorDrawn());
  Window_SetCursorVisible(1);
  EXPECT_TRUE(win32::IsCursorDrawn());
}

TEST_F(WindowTest, MousePositionsAreInScreenImageCoordinates) {
  Window_SetSizeScale(2.0, 2.0);
  ASSERT_EQ(Window_Create(), 0);
  const win32::RECT client = g_WindowState.clientRect;
  win32::SetCursorPos(client.left + 101, client.top + 51);
  int x = 0;
  int y = 0;
  Window_GetMousePosition(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);

  win32::POINT cursor{};
  Window_SetMousePosition(10, 20);
  win32::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, client.left + 20);
  EXPECT_EQ(cursor.y, client.top + 40);
  // Outside the image the cursor stops at its edges.
  Window_SetMousePosition(-5, 1000);
  win32::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, client.left);
  EXPECT_EQ(cursor.y, client.top + 960);
}

TEST_F(WindowTest, ClosedByTheUserEveryPumpReportsTheEnd) {
  ASSERT_EQ(Window_Create(), 0);
  win32::PostMessageA(Window_GetHwnd(), win32::WM_CLOSE, 0, 0);
  EXPECT_EQ(SystemWin_ProcessMessages(), -1);
  EXPECT_EQ(g_WindowState.endingState, 4);
  EXPECT_EQ(g_WindowState.windowDestroyed, 1);
  EXPECT_EQ(SystemWin_ProcessMessages(), -1);
  // Ending the window afterwards still stops what it started.
  EXPECT_EQ(Window_Destroy(), 0);
  g_WindowState.mainWindow = nullptr;
}

TEST_F(WindowTest, TitlesAreCutTo255UnitsAndNameTheClass) {
  const std::string longTitle(300, 'T');
  Window_SetTitle(longTitle.c_str());
  EXPECT_EQ(std::u16string(g_WindowState.title), std::u16string(255, u'T'));
  ASSERT_EQ(Window_Create(), 0);
  EXPECT_EQ(std::u16string(g_WindowState.className), std::u16string(255, u'T'));
  EXPECT_EQ(win32::FindWindowA(std::string(255, 't').c_str(), nullptr), Window_GetHwnd());
}

TEST_F(WindowTest, ForegroundCompositionAndFileTimes) {
  ASSERT_EQ(Window_Create(), 0);
  const win32::HWND window = Window_GetHwnd();
  Window_BringToForeground(window, 1);
  EXPECT_EQ(win32::GetForegroundWindow(), window);
  EXPECT_NE(win32::GetWindowLongA(window, win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST, 0);

  // Composition is switched only when the layer's own state changes.
  Window_SetDesktopComposition(1);
  EXPECT_EQ(win32::DesktopCompositionRequest(), win32::DWM_EC_ENABLECOMPOSITION);
  Window_SetDesktopComposition(0);
  EXPECT_EQ(win32::DesktopCompositionRequest(), win32::DWM_EC_DISABLECOMPOSITION);
  EXPECT_EQ(g_WindowState.compositionDisabled, 1);
  Window_SetDesktopComposition(1);
  EXPECT_EQ(win32::DesktopCompositionRequest(), win32::DWM_EC_ENABLECOMPOSITION);

  const win32::FILETIME first{0, 0};
  CalendarTime calendar{};
  ASSERT_EQ(System_FileTimeToCalendar(&first, &calendar), 0);
  EXPECT_TRUE(calendar.year == 1601 || calendar.year == 1600);  // the local zone may go back a day
  EXPECT_EQ(System_FileTimeToCalendar(nullptr, &calendar), -1);
}

TEST_F(WindowTest, AFullScreenCursorNearTheTopIsLeftToTheSoftwareScreen) {
  ASSERT_EQ(ChangeWindowMode(0), 0);
  ASSERT_EQ(Window_Create(), 0);
  win32::SetCursorPos(300, 20);
  Window_UpdateFullScreenCursor();
  EXPECT_EQ(g_WindowState.mouseInTopArea, 1);
  win32::SetCursorPos(300, 200);
  Window_UpdateFullScreenCursor();
  EXPECT_EQ(g_WindowState.mouseInTopArea, 0);
  EXPECT_FALSE(win32::IsCursorDrawn());
}

}  // namespace
