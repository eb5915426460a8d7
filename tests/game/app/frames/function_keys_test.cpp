// The function keys, pressed by setting their flags in the game input, on
// the main window of SDL's dummy driver.

#include "game/app/frames/function_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/messages/message_lookup.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/files/game_ini.h"
#include "game/app/frames/window_size_step.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/mouse_cursor.h"
#include "game/shell/system/window_callbacks.h"
#include "library/app/RzWindowApp.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/window.h"
#include "tests/game/support/test_play_data.h"
#include "tests/library/core/window/window_fixture.h"

namespace {

// Drives HandleFunctionKeys one frame at a time: a test sets key flags in g_GameInput, runs the
// handler and reads the effect from globals, the window or the recorded library calls. The handler
// works on globals that outlive a test, so the fixture saves them, sets a known start and puts
// them back. Keys that open a list view need a quit message posted before the press, and the quit
// state has to be cleared again before the next press. The choice of the next window size is also
// tested alone, as plain arithmetic on the screen and work area sizes.
class FunctionKeyTest : public core_test::WindowTest {
 protected:
  // The default initialisers of saved_ run before this body, so they still see the values from
  // before the test. Setting any of these globals earlier, for example in an initialiser of a
  // member declared above saved_, would save the test's value instead.
  FunctionKeyTest() {
    EXPECT_EQ(RuZiv::Window_Create(), 0);
    RuZiv::Window_SetMessageHook(TrackWindowMaximize);
    g_GameInput = GameInput();
    g_TestPlay = 0;
    g_RunState.g_InfoMode = 0;
    g_RunState.CursorConfineEnabled = 0;
    g_RunState.CursorConfineMode = 0;
    g_GameIni.WindowModeFlag = 1;
    g_DebugWindowOpen = 0;
    g_WindowMaximized = 0;
    g_SecondFullScreenMode = 0;
    g_FullScreenRestorePending = 0;
    g_Language = 0;
    RuZiv::CallTrace_Clear();
  }
  // The debug window, maximised, second full-screen and restore-pending flags are not in saved_
  // and simply go back to 0. A global that a new test changes has to be added to Saved and here,
  // or it leaks into the tests that follow.
  ~FunctionKeyTest() override {
    g_GameInput = GameInput();
    g_TestPlay = saved_.testPlay;
    g_RunState.g_InfoMode = saved_.infoMode;
    g_RunState.CursorConfineEnabled = saved_.confineEnabled;
    g_RunState.CursorConfineMode = saved_.confineMode;
    g_RunState.g_TitleRestart = saved_.titleRestart;
    // Restored as a whole because the keys write into it: F5 changes FrameSkip and F11 changes
    // WindowModeFlag.
    g_GameIni = saved_.ini;
    g_SystemState.frameSkipLevel = saved_.frameSkipLevel;
    g_SystemState.speedFactor = saved_.speedFactor;
    g_DebugWindowOpen = 0;
    g_WindowMaximized = 0;
    g_SecondFullScreenMode = 0;
    g_FullScreenRestorePending = 0;
    g_ScreenWidth = saved_.screenWidth;
    g_ScreenHeight = saved_.screenHeight;
    g_Language = saved_.language;
    g_RunState.SceneState = saved_.sceneState;
    ForgetQuit();
    win32::ClipCursor(nullptr);
    RuZiv::CallTrace_Clear();
  }

  // One frame with `key` pressed (and Shift held when asked).
  static void PressKey(FunctionKey key, bool shift = false) {
    // Clearing all flags before setting one means that exactly one function key is down in this
    // frame. They are cleared again after the call so that a later direct call of
    // HandleFunctionKeys does not see the same press twice.
    g_GameInput.functionKeyPressed.fill(0);
    g_GameInput.functionKeyPressed[key] = 1;
    g_GameInput.shiftHeld = shift ? 1 : 0;
    HandleFunctionKeys();
    g_GameInput.functionKeyPressed.fill(0);
  }

  static std::vector<std::string> Calls() { return RuZiv::CallTrace_Get(); }

  // The calls of the debug window, and each list view as its name, known
  // by the first text it draws.
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const std::string& call : Calls()) {
      // A result other than 0 means the call does not start with text drawn at the origin. Such a
      // call is kept only if it names the debug window; text at the origin is taken as a list
      // heading and turned into the view's name. Everything else a view draws is dropped, so
      // expectations stay independent of the page contents.
      if (call.find("Font_DrawStringDefault(0,0,") != 0) {
        if (call.find("DebugWindow") != std::string::npos) shown.push_back(call);
      } else if (call.find("■ピクチャ詳細一覧") != std::string::npos) {
        shown.push_back("ShowPictureList");
      } else if (call.find(") Ev") != std::string::npos) {
        shown.push_back("ShowVariableList");
      }
    }
    return shown;
  }

  // A list view waits after its page until the program is asked to end:
  // the quit message comes first, so the view draws its page and leaves.
  static void PostQuit() { win32::PostQuitMessage(0); }
  // Takes a quit message still waiting and forgets the request.
  static void ForgetQuit() {
    // Pumping comes first because handling a waiting quit message can raise the very flags that
    // the next two lines clear. In the reverse order the request could survive into the next case.
    RuZiv::Library_PumpMessages();
    RuZiv::g_WindowState.quit = 0;
    RuZiv::Library_ClearEndRequest();
  }

 private:
  // Each member copies its global when the fixture object is built, which makes saved_ a snapshot
  // without any code in the constructor. The settings are copied as a whole struct, so changes to
  // single fields need no member of their own.
  struct Saved {
    std::int32_t testPlay = g_TestPlay;
    std::int32_t infoMode = g_RunState.g_InfoMode;
    std::int32_t confineEnabled = g_RunState.CursorConfineEnabled;
    std::int32_t confineMode = g_RunState.CursorConfineMode;
    std::uint8_t titleRestart = g_RunState.g_TitleRestart;
    GameIniSettings ini = g_GameIni;
    std::int32_t frameSkipLevel = g_SystemState.frameSkipLevel;
    float speedFactor = g_SystemState.speedFactor;
    std::int32_t screenWidth = g_ScreenWidth;
    std::int32_t screenHeight = g_ScreenHeight;
    std::int32_t language = g_Language;
    std::int32_t sceneState = g_RunState.SceneState;
  } saved_;
};

TEST_F(FunctionKeyTest, F5StepsTheFrameSkipLevelRound) {
  g_SystemState.frameSkipLevel = 0;
  // Three levels in a ring: from 0 the presses give 1, 2, 0 and 1 again. The fourth press shows
  // that the key goes on working after the wrap, and the settings have to follow the level each
  // time.
  for (std::int32_t expected : {1, 2, 0, 1}) {
    PressKey(kF5);
    EXPECT_EQ(g_SystemState.frameSkipLevel, expected);
    EXPECT_EQ(g_GameIni.FrameSkip, expected);
  }
}

TEST_F(FunctionKeyTest, F8StepsTheTitleModeKeepingTheSignOfTheRemainder) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  // The results agree with (mode + 1) % 2 in C++, where the remainder takes the sign of the
  // dividend. Mode 1 gives 2 % 2 = 0 and mode -1 gives 0 % 2 = 0, while an even negative mode
  // gives -1, as -4 does with -3 % 2.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{kInfoModeRewrite, -1}, Case{-1, 0}}) {
    SCOPED_TRACE(c.before);
    g_RunState.g_InfoMode = c.before;
    PressKey(kF8);
    EXPECT_EQ(g_RunState.g_InfoMode, c.after);
  }
}

TEST_F(FunctionKeyTest, TheTestPlayKeysActOnlyInATestPlay) {
  // The fields from name to confineEnabled set up the case; calls, confineMode and infoMode are
  // what has to be found after the press. An F9 that toggles the lock also asks for a title
  // rewrite, since the title shows the lock's state.
  struct Case {
    const char* name;
    FunctionKey key;
    std::int32_t testPlay;
    std::int32_t confineEnabled;
    std::vector<std::string> calls;
    std::int32_t confineMode;
    std::int32_t infoMode;
  };
  const Case cases[] = {
      {"F3InATestPlay", kF3, 1, 0, {"OpenDebugWindow"}, 0, 0},
      {"F3OutsideATestPlay", kF3, 0, 0, {}, 0, 0},
      {"F7InATestPlay", kF7, 1, 0, {"ShowPictureList"}, 0, 0},
      {"F7OutsideATestPlay", kF7, 0, 0, {}, 0, 0},
      {"F9WithoutTheCursorLock", kF9, 0, 0, {}, 0, 0},
      {"F9WithTheCursorLock", kF9, 0, 1, {}, 1, kInfoModeRewrite},
      {"F9InATestPlay", kF9, 1, 0, {"ShowVariableList"}, 0, 0},
      // Both: the lock is toggled first, then the list shows.
      {"F9InATestPlayWithTheCursorLock", kF9, 1, 1, {"ShowVariableList"}, 1, kInfoModeRewrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trace is cleared for each case, but g_DebugWindowOpen is not. The one F3 case in a test
    // play opens the window, so a second such case would have to expect CloseDebugWindow.
    RuZiv::CallTrace_Clear();
    g_TestPlay = c.testPlay;
    g_RunState.CursorConfineEnabled = c.confineEnabled;
    g_RunState.CursorConfineMode = 0;
    g_RunState.g_InfoMode = 0;
    // Set again for each case because a view that took the quit leaves -1 here, which would hide
    // whether the next case took it too.
    g_RunState.SceneState = 1;
    // Posted even where no view is expected. If a view showed by mistake, it would end and fail
    // the comparison instead of waiting without end.
    PostQuit();
    PressKey(c.key);
    EXPECT_EQ(Shown(), c.calls);
    // Only a view's wait takes the quit.
    const bool viewShown = c.key != kF3 && !c.calls.empty();
    EXPECT_EQ(g_RunState.SceneState, viewShown ? -1 : 1);
    // In the cases without a view the quit message is still in the queue. It has to go now, or it
    // would be met by a later case.
    ForgetQuit();
    EXPECT_EQ(g_RunState.CursorConfineMode, c.confineMode);
    EXPECT_EQ(g_RunState.g_InfoMode, c.infoMode);
  }
}

// What SDL confines the pointer to in the game window (x, y, width, height
// in the window), or all 0 when it is free.
std::vector<int> ConfinedTo() {
  // The view starts zeroed and the check below does not stop the function, so a result is returned
  // even when the description fails.
  win32::NativeWindowView view{};
  EXPECT_TRUE(win32::DescribeNativeWindow(RuZiv::Window_GetHwnd(), &view));
  if (!view.mouseConfined) return {0, 0, 0, 0};
  return {view.mouseX, view.mouseY, view.mouseWidth, view.mouseHeight};
}

TEST_F(FunctionKeyTest, TheCursorLockConfinesTheCursorToTheGamePictureInWindowMode) {
  const std::vector<int> kFree = {0, 0, 0, 0};
  // A picture smaller than the window shows that the screen size, not the
  // window's, bounds the rectangle.
  g_ScreenWidth = 320;
  g_ScreenHeight = 200;
  g_RunState.CursorConfineEnabled = 1;
  // The first press turns the mode from 0 to 1 and the second turns it back, and the pointer has
  // to be released at once with the second.
  PressKey(kF9);
  ASSERT_EQ(g_RunState.CursorConfineMode, 1);
  EXPECT_EQ(ConfinedTo(), (std::vector<int>{0, 0, 320, 200}));
  PressKey(kF9);
  ASSERT_EQ(g_RunState.CursorConfineMode, 0);
  EXPECT_EQ(ConfinedTo(), kFree);

  // The mode alone is not enough: the lock must be available and the game
  // in a window.
  const struct {
    const char* name;
    std::int32_t windowMode;
    std::int32_t enabled;
    std::int32_t mode;
    bool confined;
  } cases[] = {
      {"all on", 1, 1, 1, true},
      {"full screen", 0, 1, 1, false},
      {"lock not available", 1, 0, 1, false},
      {"mode off", 1, 1, 0, false},
      // Modes beyond 1 are held to 1.
      {"mode 5", 1, 1, 5, true},
  };
  // ConfineMouseCursor is called directly, without a key. The order of the cases matters: "full
  // screen" follows "all on", so finding the pointer free shows that an existing confinement is
  // lifted, not merely that no new one is set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameIni.WindowModeFlag = c.windowMode;
    g_RunState.CursorConfineEnabled = c.enabled;
    ConfineMouseCursor(c.mode);
    EXPECT_EQ(ConfinedTo(), (c.confined ? std::vector<int>{0, 0, 320, 200} : kFree));
    // -1 keeps the mode and applies it again.
    ConfineMouseCursor(-1);
    EXPECT_EQ(ConfinedTo(), (c.confined ? std::vector<int>{0, 0, 320, 200} : kFree));
  }
  // The last case passed 5 and then -1, so 1 here shows that the limited value is what gets
  // stored, not the 5.
  EXPECT_EQ(g_RunState.CursorConfineMode, 1);
}

TEST_F(FunctionKeyTest, F3OpensAndClosesTheDebugWindow) {
  g_TestPlay = 1;
  PressKey(kF3);
  EXPECT_EQ(g_DebugWindowOpen, 1);
  PressKey(kF3);
  EXPECT_EQ(g_DebugWindowOpen, 0);
  // The trace is not cleared between the presses, so it also proves that each press made one call
  // and in which order.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OpenDebugWindow", "CloseDebugWindow"}));
}

TEST_F(FunctionKeyTest, F11SwitchesBetweenWindowAndFullScreen) {
  // The before and after values are those of WindowModeFlag: 1 is a window, 0 full screen and -1
  // the second full-screen mode. Shift is needed in the test-play case because F11 alone reloads
  // the data there.
  struct Case {
    const char* name;
    std::int32_t testPlay;
    bool shift;
    std::int32_t secondMode;
    std::int32_t before;
    std::int32_t after;
  };
  const Case cases[] = {
      {"ToFullScreen", 0, false, 0, 1, 0},        {"ToTheSecondFullScreenMode", 0, false, 1, 1, -1},
      {"BackToAWindow", 0, false, 0, 0, 1},       {"FromTheSecondModeBackToAWindow", 0, false, 1, -1, 1},
      {"WithShiftInATestPlay", 1, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_TestPlay = c.testPlay;
    g_SecondFullScreenMode = c.secondMode;
    // Only the flag is set, not the window itself. The second case therefore starts with flag 1
    // over a window that the first case left in full screen.
    g_GameIni.WindowModeFlag = c.before;
    PressKey(kF11, c.shift);
    EXPECT_EQ(g_GameIni.WindowModeFlag, c.after);
    EXPECT_EQ(RuZiv::Window_IsWindowed(), c.after == 1 ? 1 : 0);
  }
}

TEST_F(FunctionKeyTest, F11AloneInATestPlayReloadsTheDataUnderANoticeAndKeepsTheScreenMode) {
  // Declared before data, so the directory is destroyed after it.
  const test_support::TempDir dir;
  const game_test_support::TestPlayData data(dir);
  data.Write(Database(DatabaseKind::System), {TileSet()});
  g_TestPlay = 1;
  g_ScreenWidth = 640;
  g_ScreenHeight = 480;
  g_SystemState.fontSize = 12;
  PressKey(kF11);
  EXPECT_EQ(g_GameIni.WindowModeFlag, 1);
  EXPECT_EQ(g_RunState.g_TitleRestart, 1);
  const std::vector<std::string> calls = Calls();
  // One box, seven lines of text and the reload make nine. This has to be an ASSERT because the
  // indices up to 8 below would otherwise run past the end of a shorter trace. The reload comes
  // last, so the notice is drawn before the data is read.
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[0], "Graphics_Prim_FillBox(0,0,640,480,FF000000) blend 1/180");
  const std::string lineStart = "Font_DrawStringDefault(50,";
  // The first five lines are 18 apart; the sixth follows after 27 and the seventh after 45, which
  // sets them off as separate paragraphs.
  const int ys[] = {150, 168, 186, 204, 222, 249, 294};
  for (int i = 0; i < 7; ++i) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves the text of the line open.
    EXPECT_EQ(calls[1 + i].rfind(lineStart + std::to_string(ys[i]) + ",FFC8C8FF) ", 0), 0u) << calls[1 + i];
  }
  EXPECT_EQ(calls[2], "Font_DrawStringDefault(50,168,FFC8C8FF) ・マップファイル");
  EXPECT_EQ(calls[7],
            "Font_DrawStringDefault(50,294,FFC8C8FF) ※可変データベースは更新されませんのでご注意下さい。");
  EXPECT_EQ(calls[8], "ReloadDataForTestPlay");
}

TEST(WindowSizeStepTest, TheWindowGrowsWhileTheNextScaleFitsTheWorkArea) {
  struct Case {
    const char* name;
    std::int32_t scale;
    bool maximized;
    std::int32_t screenWidth;
    std::int32_t screenHeight;
    std::int32_t workWidth;
    std::int32_t workHeight;
    WindowSizeStep step;
  };
  // The cases fit a limit of (scale + 1.01) times the screen size in both directions. At scale 2,
  // 3.01 * 320 = 963.2 fits a width of 964 but not 963. Likewise 3 * 640 = 1920 would just fill
  // 1920, yet 3.01 * 640 = 1926.4 does not fit. In the height case 2.01 * 480 = 964.8 exceeds 960.
  // A maximised window goes back to one although twice the size would fit.
  const Case cases[] = {
      {"OneToTwo", 1, false, 640, 480, 1920, 1040, WindowSizeStep::kGrow},
      {"TwoIsTheLastThatFits", 2, false, 640, 480, 1920, 1040, WindowSizeStep::kMaximize},
      {"TheHeightDecidesToo", 1, false, 640, 480, 1920, 960, WindowSizeStep::kMaximize},
      {"ThreeTimesFitsWithItsMargin", 2, false, 320, 240, 964, 723, WindowSizeStep::kGrow},
      {"WithoutTheMarginNot", 2, false, 320, 240, 963, 723, WindowSizeStep::kMaximize},
      {"MaximizedGoesBackToOne", 1, true, 640, 480, 1920, 1040, WindowSizeStep::kBackToOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        ChooseWindowSizeStep(c.scale, c.maximized, c.screenWidth, c.screenHeight, c.workWidth, c.workHeight),
        c.step);
  }
}

TEST_F(FunctionKeyTest, F4StepsTheWindowUpToMaximizedAndBackToOne) {
  // Sizes are derived from the work area the driver reports, so the test does not depend on one
  // display size. With a width of 1024 the screen becomes 342 wide: twice fits, but three times is
  // 1026.
  const std::int32_t workWidth = win32::GetSystemMetrics(win32::SM_CXFULLSCREEN);
  const std::int32_t workHeight = win32::GetSystemMetrics(win32::SM_CYFULLSCREEN);
  // A screen that fits twice but not three times.
  g_ScreenWidth = workWidth / 3 + 1;
  g_ScreenHeight = 100;
  // Makes sure that the height never decides: twice 100 with the margin is 201, so only the width
  // stops the growth.
  ASSERT_LE(g_ScreenHeight * 2.01, workHeight);
  // What the window shows: its client area's size, and whether it is
  // maximised.
  const win32::HWND window = RuZiv::Window_GetHwnd();
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  const auto clientSize = [window] {
    win32::RECT client{};
    win32::GetClientRect(window, &client);
    return std::vector<int>{client.right, client.bottom};
  };
  // Measured before the first press, as the base for the doubled size and for the return to scale
  // one.
  const std::vector<int> atOne = clientSize();
  // The structure's size has to be filled in before the call; Win32 uses it to tell which form of
  // the structure it was given.
  win32::MONITORINFO monitor{sizeof(win32::MONITORINFO), {}, {}, 0};
  ASSERT_TRUE(win32::GetMonitorInfoA(win32::MonitorFromWindow(window, win32::MONITOR_DEFAULTTONEAREST), &monitor));
  const std::vector<int> workArea{monitor.rcWork.right - monitor.rcWork.left,
                                  monitor.rcWork.bottom - monitor.rcWork.top};
  PressKey(kF4);
  EXPECT_EQ(RuZiv::Window_GetSizeScale(nullptr, nullptr), 2.0);
  EXPECT_EQ(g_WindowMaximized, 0);
  EXPECT_FALSE(win32::IsZoomed(window));
  EXPECT_EQ(clientSize(), (std::vector<int>{2 * atOne[0], 2 * atOne[1]}));
  PressKey(kF4);
  EXPECT_EQ(g_WindowMaximized, 1);
  // The plain frame maximised: the client area fills the work area.
  EXPECT_TRUE(win32::IsZoomed(window));
  EXPECT_EQ(clientSize(), workArea);
  PressKey(kF4);
  EXPECT_EQ(g_WindowMaximized, 0);
  EXPECT_EQ(RuZiv::Window_GetSizeScale(nullptr, nullptr), 1.0);
  EXPECT_FALSE(win32::IsZoomed(window));
  EXPECT_EQ(clientSize(), atOne);
}

TEST_F(FunctionKeyTest, F4InFullScreenOnlySetsTheScaleToOne) {
  // Starting from 2.0 makes the expected 1.0 a result of the key press, not the scale the window
  // already had.
  RuZiv::Window_SetSizeScale(2.0, -1.0);
  g_GameIni.WindowModeFlag = 0;
  PressKey(kF4);
  g_GameIni.WindowModeFlag = 1;
  EXPECT_EQ(RuZiv::Window_GetSizeScale(nullptr, nullptr), 1.0);
  EXPECT_EQ(g_WindowMaximized, 0);
}

TEST_F(FunctionKeyTest, AWindowsKeyInFullScreenRestoresTheScreenFromTheNextActiveFrame) {
  g_GameIni.WindowModeFlag = 0;
  // The scale of 2.0 makes the restore visible: it has to be back at 1.0 once the pending flag has
  // been worked off.
  RuZiv::Window_SetSizeScale(2.0, -1.0);
  g_GameInput.windowsKeyPressed = 1;
  HandleFunctionKeys();
  EXPECT_EQ(g_FullScreenRestorePending, 1);
  // Released before the next frames, so that the flag staying at 1 comes from the wait for an
  // active window and not from a new press.
  g_GameInput.windowsKeyPressed = 0;
  RuZiv::g_WindowState.active = 0;
  HandleFunctionKeys();
  EXPECT_EQ(g_FullScreenRestorePending, 1);
  RuZiv::g_WindowState.active = 1;
  HandleFunctionKeys();
  EXPECT_EQ(g_FullScreenRestorePending, 0);
  g_GameIni.WindowModeFlag = 1;
  EXPECT_EQ(RuZiv::Window_GetSizeScale(nullptr, nullptr), 1.0);
}

}  // namespace
