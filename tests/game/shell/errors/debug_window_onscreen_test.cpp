// The debug window on a virtual X server: its place beside the game window,
// the log tail in its view read back through the dialog stand-in, the save
// button through the layer's message pump, the close box.

#include "game/shell/errors/debug_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/errors/debug_log.h"
#include "game/shell/state/startup_globals.h"
#include "library/app/RzWindowApp.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/dialogs/dialog.h"
#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/shell_execute.h"
#include "platform/win32/windows/window.h"
#include "tests/game/support/report_recorder.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/support/deadline.h"

namespace {

// These ids must match those of the dialog's controls, since GetDlgItem finds a control by its id.
constexpr int kLogView = 1001;
constexpr int kKeyHint = 1003;
constexpr int kSaveButton = 1005;

// The buffer is cut to the length the call returns, dropping the unused zero bytes. Text beyond
// 8191 bytes would be lost, which is ample for a view of at most 2000.
std::string TextOf(win32::HWND window) {
  std::string text(8192, '\0');
  text.resize(static_cast<std::size_t>(win32::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Each test starts with a game window and the debug dialog already open beside it. Opening the
// dialog empties the log, so tests that need log text set it afterwards and then refresh, save or
// pump messages.
class DebugWindowOnScreenTest : public core_test::WindowTest {
 protected:
  void SetUp() override {
    // The game window has to exist first, because the dialog takes its place from it.
    ASSERT_EQ(RuZiv::Window_Create(), 0);
    // A known monitor, wide enough that the dialog is not pushed back inside its right edge.
    g_MonitorRect = {0, 0, 1280, 1024};
    // Both settings start at 0, so a 1 seen by the launcher can only have been set during the
    // save.
    g_RunInBackground = 0;
    RuZiv::Window_SetRunInBackground(0);
    win32::SetShellOpenLauncher([this](const std::string& diskPath) {
      opened.push_back(diskPath);
      // The value is noted at the moment of opening because it is back at 0 once the save has
      // ended.
      runInBackgroundWhileOpening.push_back(RuZiv::Window_GetRunInBackground());
      return true;
    });
    OpenDebugWindow(nullptr);
    if (g_DebugWindow == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
  }
  void TearDown() override {
    CloseDebugWindow();
    win32::SetShellOpenLauncher(nullptr);
    g_DebugLogText = savedText_;
    g_DebugLogChanged = 0;
    g_MonitorRect = savedMonitor_;
    g_GameWindow = nullptr;
  }

  // The layer's message pump, a few passes.
  static void Pump() {
    for (int i = 0; i < 5; ++i) RuZiv::SystemWin_ProcessMessages();
  }

  game_test_support::ReportRecorder recorder;
  std::vector<std::string> opened;
  std::vector<int> runInBackgroundWhileOpening;

 private:
  // These initializers run when the fixture is built, before SetUp replaces the monitor and opens
  // the dialog, so they hold the values TearDown has to put back.
  std::string savedText_ = g_DebugLogText;
  win32::RECT savedMonitor_ = g_MonitorRect;
};

TEST_F(DebugWindowOnScreenTest, TheDialogStandsRightOfTheGameWindowWithItsControls) {
  win32::RECT game{};
  win32::GetWindowRect(g_GameWindow, &game);
  win32::RECT dialog{};
  win32::GetWindowRect(g_DebugWindow, &dialog);
  EXPECT_EQ(dialog.left, game.right + 2);
  EXPECT_EQ(dialog.top, game.top);
  EXPECT_TRUE(win32::IsWindowVisible(g_DebugWindow));
  // Opening the dialog must not take the keyboard away from the game.
  EXPECT_EQ(win32::GetFocus(), g_GameWindow);
  EXPECT_EQ(TextOf(g_DebugWindow), "デバッグウィンドウ");
  EXPECT_EQ(TextOf(win32::GetDlgItem(g_DebugWindow, kKeyHint)), " F3:デバッグウィンドウ切換");
  EXPECT_EQ(TextOf(win32::GetDlgItem(g_DebugWindow, kSaveButton)), "ログ保存");
  // 132 x 295 dialog units of the dialog font.
  win32::RECT client{};
  win32::GetClientRect(g_DebugWindow, &client);
  win32::RECT size{0, 0, 132, 295};
  // MapDialogRect turns dialog units into pixels for this dialog's font, so the expected size does
  // not depend on which font is installed.
  win32::MapDialogRect(g_DebugWindow, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(DebugWindowOnScreenTest, AtTheMonitorsRightEdgeTheDialogStands200PixelsInside) {
  // The place is chosen on opening, so the dialog from SetUp is closed and opened again under the
  // narrower monitor.
  CloseDebugWindow();
  win32::RECT game{};
  win32::GetWindowRect(g_GameWindow, &game);
  // Beside the game window only 48 pixels would be left, 50 less the gap of 2. The dialog
  // therefore goes to the monitor's right edge less 200, which is 150 pixels inside the game
  // window's right edge.
  g_MonitorRect = {0, 0, game.right + 50, 1024};
  OpenDebugWindow(nullptr);
  win32::RECT dialog{};
  win32::GetWindowRect(g_DebugWindow, &dialog);
  EXPECT_EQ(dialog.left, game.right + 50 - 200);
}

TEST_F(DebugWindowOnScreenTest, TheViewShowsTheLastTwoThousandBytesScrolledToTheEnd) {
  std::string log;
  for (int line = 0; log.size() < 5000; ++line) log += "line " + std::to_string(line) + " \x01\x02\x01 text\r\n";
  g_DebugLogText = log;
  RefreshDebugWindow();
  EXPECT_EQ(g_DebugLogChanged, 0);
  const win32::HWND view = win32::GetDlgItem(g_DebugWindow, kLogView);
  // The cut is by bytes; the backslash codes of the tail read as backslashes.
  std::string expected = log.substr(log.size() - 2000);
  // The cut comes before the replacing, as in the view, so the expected text ends up shorter than
  // 2000 bytes: each code shrinks from three bytes to one.
  for (std::size_t at; (at = expected.find("\x01\x02\x01")) != std::string::npos;) expected.replace(at, 3, "\\");
  EXPECT_EQ(TextOf(view), expected);
  // A first visible line above 0 shows that the view was scrolled down from the top.
  EXPECT_GT(win32::SendMessageA(view, win32::EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// A refresh puts the view back at the horizontal place it stood at, however
// many characters of its font it was scrolled across.
TEST_F(DebugWindowOnScreenTest, ARefreshKeepsTheViewsHorizontalPlace) {
  const win32::HWND view = win32::GetDlgItem(g_DebugWindow, kLogView);
  // The 300 extra characters make the lines much wider than the view, so there is room to scroll
  // across.
  for (int line = 0; line < 40; ++line)
    g_DebugLogText += "line " + std::to_string(line) + std::string(300, 'x') + "\r\n";
  RefreshDebugWindow();
  // Until its lines are laid out the view cannot be scrolled across.
  ASSERT_TRUE(test_support::SpinUntil([&] {
    Pump();
    win32::SendMessageA(view, win32::EM_LINESCROLL, 1000, 0);
    return win32::GetScrollPos(view, win32::SB_HORZ) > 1000;
  }));
  // The scroll position is not counted in characters, so several distances are tried, and the
  // place is read back after scrolling instead of being worked out.
  for (const int characters : {6, 13, 25, 60}) {
    SCOPED_TRACE(characters);
    // A large negative count returns the view to its left edge, so every distance is measured from
    // 0.
    win32::SendMessageA(view, win32::EM_LINESCROLL, static_cast<win32::WPARAM>(-100000), 0);
    ASSERT_EQ(win32::GetScrollPos(view, win32::SB_HORZ), 0);
    win32::SendMessageA(view, win32::EM_LINESCROLL, static_cast<win32::WPARAM>(characters), 0);
    const int place = win32::GetScrollPos(view, win32::SB_HORZ);
    ASSERT_GT(place, 0);
    // The new line changes the log, so the refresh has new text to put in the view and cannot pass
    // by leaving it alone.
    AppendDebugLog("one more line\r\n");
    RefreshDebugWindow();
    Pump();
    EXPECT_EQ(win32::GetScrollPos(view, win32::SB_HORZ), place);
  }
}

TEST_F(DebugWindowOnScreenTest, TheSaveButtonWritesTheLogThroughTheMessagePumpAndKeepsTheGameRunning) {
  g_DebugLogText = "a\r\nb\nc";
  win32::SendMessageA(win32::GetDlgItem(g_DebugWindow, kSaveButton), win32::BM_CLICK, 0, 0);
  EXPECT_TRUE(opened.empty());  // the click is posted; the pump delivers it
  Pump();
  EXPECT_EQ(recorder.dir().ReadFile("DebugLog.txt"), "a\r\nb\r\nc");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::filesystem::canonical(recorder.dir().path() / "DebugLog.txt").string());
  // The game was set to run in the background while the file was opened, and the line below checks
  // that the setting returned to 0.
  EXPECT_EQ(runInBackgroundWhileOpening, std::vector<int>{1});
  EXPECT_EQ(RuZiv::Window_GetRunInBackground(), 0);
  EXPECT_EQ(recorder.reports(),
            (std::vector<std::string>{"デバッグウィンドウの内容をDebugLog.txtにセーブしました||"}));
  // The click must not leave the focus on the dialog.
  EXPECT_EQ(win32::GetFocus(), g_GameWindow);
}

TEST_F(DebugWindowOnScreenTest, TheCloseBoxClosesTheWindow) {
  // The handle is kept because the global is null after closing, and IsWindow needs the old value.
  const win32::HWND dialog = g_DebugWindow;
  // The message is only queued here; the pump below delivers it.
  win32::PostMessageA(dialog, win32::WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(g_DebugWindowOpen, 0);
  EXPECT_EQ(g_DebugWindow, nullptr);
  EXPECT_FALSE(win32::IsWindow(dialog));
  // Closed, a refresh touches nothing.
  g_DebugLogText = "more";
  RefreshDebugWindow();
  EXPECT_EQ(g_DebugLogChanged, 0);
}

}  // namespace
