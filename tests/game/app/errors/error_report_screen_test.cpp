// The error report on the game screen: the dark band with the three lines,
// drawn on the software path of a 640 x 480 screen, and the wait for the
// player's confirmation. With ERROR_REPORT_CAPTURE set to a folder, the test
// also saves the screen there as error_report.png for a look. Also the
// developer's three numbers in the middle of the screen, held by the same
// wait without the function keys.

#include "game/app/errors/error_report_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/app/errors/debug_numbers.h"
#include "game/app/startup/run_game.h"
#include "game/data/files/game_info.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/app/RzScreenLog.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/font/RzFont_Internal.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/win32/windows/messages.h"
#include "tests/game/app/screen_size.h"
#include "tests/game/app/startup/game_folder_fixture.h"
#include "tests/library/font/draw/software_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using app_test::kScreenHeight;
using app_test::kScreenWidth;
constexpr std::uint32_t kBackground = 0x406080;

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The band's colour over `under` by the alpha blend's definition: 240 of
// 255 parts of (0, 50, 0), the rest of what lay beneath.
int Blend(int band, int under) { return under + (band - under) * 240 / 255; }

class ErrorReportScreenTest : public font_test::SoftwareTextTest {
 protected:
  ErrorReportScreenTest() : SoftwareTextTest(kScreenWidth, kScreenHeight) {
    g_ScreenWidth = kScreenWidth;
    g_ScreenHeight = kScreenHeight;
    g_ScreenZoom = 1;
    g_GameInfo.shortValues[kGameValueScreenWidth] = kScreenWidth;
    g_SystemState.fontSize = 18;
    ClearScreen(kBackground);
  }
  ~ErrorReportScreenTest() override {
    g_ScreenWidth = saved_.width;
    g_ScreenHeight = saved_.height;
    g_ScreenZoom = saved_.zoom;
    g_GameInfo = GameInfo();
    g_SystemState.fontSize = saved_.fontSize;
  }

  // The report of three lines; the second is wider than the screen, so it
  // is cut into two rows.
  static void ShowReport() {
    std::string wide = "[DB] ";
    while (wide.size() < 160) wide += "Non-existent type number 7 is read. ";
    GameScreenErrorReport report({[] { return false; }, [] {}, [] {}});
    report.Show("Event command 250 could not be run.", wide, "line three");
  }

  // White text in the rows of each line: line 1 in one row, line 2 in two,
  // and none outside the band.
  static void ExpectTextRows() {
    EXPECT_TRUE(WhiteInRows(200, 210));
    EXPECT_FALSE(WhiteInRows(211, 232));
    EXPECT_TRUE(WhiteInRows(234, 244));
    EXPECT_TRUE(WhiteInRows(244, 256));
    EXPECT_TRUE(WhiteInRows(260, 272));
    EXPECT_FALSE(WhiteInRows(0, 192));
    EXPECT_FALSE(WhiteInRows(288, kScreenHeight));
  }

  // Whether any pixel of rows [top, bottom) is white text.
  static bool WhiteInRows(int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (Pixel(x, y) == 0xFFFFFF) return true;
      }
    }
    return false;
  }

 private:
  struct Saved {
    std::int32_t width = g_ScreenWidth;
    std::int32_t height = g_ScreenHeight;
    std::int32_t zoom = g_ScreenZoom;
    std::int32_t fontSize = g_SystemState.fontSize;
  } saved_;
};

TEST_F(ErrorReportScreenTest, ThreeLinesOverADarkBand) {
  ShowReport();

  if (const char* folder = std::getenv("ERROR_REPORT_CAPTURE")) {
    EXPECT_TRUE(test_support::WritePngPixels(std::string(folder) + "/error_report.png", kScreenWidth,
                                             kScreenHeight, Pixels()));
  }

  // Outside the band the screen is as it was.
  for (const int y : {0, 191, 288, 479}) {
    for (const int x : {0, 320, 639}) EXPECT_EQ(Pixel(x, y), kBackground) << x << "," << y;
  }
  // The band: corners and a point between the lines, where no text lies.
  for (const int y : {192, 226, 287}) {
    for (const int x : {0, 639}) {
      const std::uint32_t pixel = Pixel(x, y);
      EXPECT_NEAR(Red(pixel), Blend(0, Red(kBackground)), 1) << x << "," << y;
      EXPECT_NEAR(Green(pixel), Blend(50, Green(kBackground)), 1) << x << "," << y;
      EXPECT_NEAR(Blue(pixel), Blend(0, Blue(kBackground)), 1) << x << "," << y;
    }
  }
  ExpectTextRows();
}

// A whole game started and shut down earlier in the process leaves the
// layer's window state behind (its window destroyed); the screen set up for
// the report afterwards still draws its text.
class ErrorReportAfterGameTest : public startup_test::GameFolderTest {
 protected:
  struct ReportScreen : ErrorReportScreenTest {
    void TestBody() override {}
    using ErrorReportScreenTest::ExpectTextRows;
    using ErrorReportScreenTest::ShowReport;
  };
};

TEST_F(ErrorReportAfterGameTest, TextIsDrawnAfterAGameShutDown) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  ShutDown();
  ReportScreen screen;
  screen.ShowReport();
  screen.ExpectTextRows();
}

// Each poll of the wait, as the game input would show it.
struct Poll {
  bool decisionPressed = false;
  bool decisionHeld = false;
  bool clickPressed = false;
  bool f12Held = false;
  bool quit = false;
};

Poll Pressed() { return {true, true}; }
Poll Held() { return {false, true}; }
Poll Click() { return {false, false, true}; }
Poll Nothing() { return {}; }

std::vector<Poll> RepeatPoll(Poll poll, std::size_t count) { return std::vector<Poll>(count, poll); }

std::vector<Poll> Then(std::vector<Poll> a, const std::vector<Poll>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The devices of a wait over `polls`: each poll shows the next one in the
// game input (nothing once they are used up) and counts it in `next`; the
// program ends at a poll marked so, or after 100 polls.
ReportWaitDevices ScriptedWait(const std::vector<Poll>& polls, std::size_t& next) {
  const auto current = [&polls, &next] { return next < polls.size() ? polls[next] : Nothing(); };
  return {[current, &next] { return current().quit || next > 100; },
          [current, &next] {
            const Poll poll = current();
            g_GameInput = GameInput();
            g_GameInput.gameButtonPressed[0] = poll.decisionPressed;
            g_GameInput.gameButtonHeld[0] = poll.decisionHeld;
            g_GameInput.mousePressed[kMouseLeft] = poll.clickPressed;
            g_GameInput.mouseHeld[kMouseLeft] = poll.clickPressed;
            g_GameInput.functionKeyHeld[kF12] = poll.f12Held;
            ++next;
          },
          [] {}};
}

class ErrorReportWaitTest : public ::testing::Test {
 protected:
  ~ErrorReportWaitTest() override { g_GameInput = GameInput(); }

  // Runs the wait over `polls` (nothing happens after them, up to a limit);
  // the number of polls it took and its result.
  std::pair<std::size_t, bool> Wait(const std::vector<Poll>& polls) {
    std::size_t next = 0;
    GameScreenErrorReport report(ScriptedWait(polls, next));
    const bool goOn = report.WaitForConfirmation();
    return {next, goOn};
  }
};

TEST_F(ErrorReportWaitTest, TheWaitEndsOnAConfirmation) {
  struct Case {
    const char* name;
    std::vector<Poll> polls;
    std::size_t pollsTaken;
    bool goOn;
  };
  const Case cases[] = {
      {"decision key goes down", Then(RepeatPoll(Nothing(), 3), {Pressed()}), 4, true},
      {"left click", Then(RepeatPoll(Nothing(), 2), {Click()}), 3, true},
      {"decision key held for ten polls is not enough", Then(RepeatPoll(Held(), 10), {Nothing(), Pressed()}),
       12, true},
      {"held for more than ten polls", RepeatPoll(Held(), 20), 11, true},
      {"a release starts the count again",
       Then(Then(RepeatPoll(Held(), 10), {Nothing()}), RepeatPoll(Held(), 20)), 22, true},
      {"F12 held", Then({Nothing()}, {Poll{false, false, false, true}}), 2, true},
      {"the program ends", Then({Nothing()}, {Poll{false, false, false, false, true}}), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [taken, goOn] = Wait(c.polls);
    EXPECT_EQ(taken, c.pollsTaken);
    EXPECT_EQ(goOn, c.goOn);
  }
}

class DebugNumbersTest : public ErrorReportScreenTest {
 protected:
  // No window is open here: a close an earlier test's game left marked
  // posted would make the wait shut the game down, so it is cleared; and a
  // shutdown throws instead of ending the test program.
  DebugNumbersTest()
      : sceneState_(g_RunState.SceneState),
        closePosted_(RuZiv::g_WindowState.closePosted),
        endProcess_(g_EndProcess) {
    g_RunState.SceneState = 1;
    RuZiv::g_WindowState.closePosted = 0;
    g_EndProcess = [](int exitCode) { throw startup_test::ProcessEnded{exitCode}; };
  }
  ~DebugNumbersTest() override {
    g_RunState.SceneState = sceneState_;
    RuZiv::g_WindowState.closePosted = closePosted_;
    g_EndProcess = endProcess_;
    g_GameInput = GameInput();
    RuZiv::ScreenLog_Clear();
  }

 private:
  std::int32_t sceneState_;
  int closePosted_;
  std::function<void(int)> endProcess_;
};

// The numbers in white, centred across the game screen with their top at
// its middle row: the screen's rows from the middle down are exactly those
// of the same text drawn opaque and untinted at the place worked out here,
// whether the game screen is 640 x 480 or 320 x 240 magnified twice, and
// whatever blend and tint the game left set; afterwards the default font
// size is the system state's again.
TEST_F(DebugNumbersTest, ShowsTheNumbersInTheMiddleUntilConfirmed) {
  struct Case {
    std::int32_t gameWidth, gameHeight, zoom;
    std::int32_t a, b, c;
    bool blendAndTintLeftSet;
  };
  const Case cases[] = {{640, 480, 1, 7, -12, 3456, false},
                        {320, 240, 2, 0, 2147483647, -2147483647 - 1, false},
                        {640, 480, 1, 7, -12, 3456, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << (c.blendAndTintLeftSet ? ", blend and tint left set" : ""));
    g_GameInfo.shortValues[kGameValueScreenWidth] = static_cast<std::int16_t>(c.gameWidth);
    g_GameInfo.shortValues[kGameValueScreenHeight] = static_cast<std::int16_t>(c.gameHeight);
    g_ScreenZoom = c.zoom;
    ClearScreen(kBackground);
    if (c.blendAndTintLeftSet) {
      SetBlend(RuZiv::kBlendAlpha, 100);
      SetTint(255, 64, 64);
    }
    const std::vector<Poll> polls = Then(RepeatPoll(Nothing(), 2), {Pressed()});
    std::size_t next = 0;
    ShowDebugNumbers(c.a, c.b, c.c, ScriptedWait(polls, next));
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(RuZiv::g_DefaultFontParams.size, 18);
    EXPECT_EQ(g_RunState.SceneState, 1);
    const std::vector<std::uint32_t> shown = Pixels();

    // The reference: the text drawn at the place the rule gives.
    const std::string text = std::to_string(c.a) + "   " + std::to_string(c.b) + "   " + std::to_string(c.c);
    ClearScreen(kBackground);
    RuZiv::Font_SetDefaultSize(12);
    RuZiv::Font_SetDefaultType(0);
    SetBlend(RuZiv::kBlendNone, 255);
    SetTint(255, 255, 255);
    const int width = RuZiv::Font_MeasureStringDefault(text.c_str(), static_cast<int>(text.size()), 0);
    ASSERT_GT(width, 0);
    const int left = c.gameWidth / 2 * c.zoom - width / 2;
    const int top = c.gameHeight / 2 * c.zoom;
    RuZiv::Font_DrawStringDefault(left, top, text.c_str(), RuZiv::ColorFormat_ScreenColor(255, 255, 255), 0);
    RuZiv::Font_SetDefaultSize(18);
    const std::vector<std::uint32_t> reference = Pixels();
    int inked = 0;
    for (int y = top - 8; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + x;
        ASSERT_EQ(shown[at], reference[at]) << x << "," << y;
        if (shown[at] == 0xFFFFFF) ++inked;
      }
    }
    EXPECT_GT(inked, 20);
  }
}

// The wait is the error report's without the function keys: F12 held does
// not end it. When the program must end while the window was not closed,
// the scene ends.
TEST_F(DebugNumbersTest, TheWaitIgnoresTheFunctionKeysAndEndsTheSceneWhenTheProgramEnds) {
  struct Case {
    const char* name;
    std::vector<Poll> polls;
    std::size_t pollsTaken;
    std::int32_t sceneState;
  };
  const Case cases[] = {
      {"decision key goes down", Then(RepeatPoll(Nothing(), 3), {Pressed()}), 4, 1},
      {"held for more than ten polls", RepeatPoll(Held(), 20), 11, 1},
      {"F12 held goes on waiting", Then(RepeatPoll(Poll{false, false, false, true}, 5), {Click()}), 6, 1},
      {"the program ends", Then({Nothing()}, {Poll{false, false, false, false, true}}), 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_RunState.SceneState = 1;
    std::size_t next = 0;
    ShowDebugNumbers(1, 2, 3, ScriptedWait(c.polls, next));
    EXPECT_EQ(next, c.pollsTaken);
    EXPECT_EQ(g_RunState.SceneState, c.sceneState);
    EXPECT_EQ(RuZiv::ScreenLog_HasText(), 0);
  }
}

// In a running game the numbers are in the layer's on-screen log while
// they wait, and gone from it afterwards; when the program must end because
// the game's window was closed, their wait shuts the game down.
TEST_F(ErrorReportAfterGameTest, TheNumbersAreLoggedWhileTheyWaitAndShutTheGameDownWhenItsWindowWasClosed) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  bool loggedWhileWaiting = true;
  std::size_t polls = 0;
  ShowDebugNumbers(4, 5, 6,
                   {[] { return false; },
                    [&] {
                      loggedWhileWaiting = loggedWhileWaiting && RuZiv::ScreenLog_HasText() != 0;
                      g_GameInput = GameInput();
                      g_GameInput.gameButtonPressed[0] = ++polls == 2;
                    },
                    [] {}});
  g_GameInput = GameInput();
  EXPECT_EQ(polls, 2u);
  EXPECT_TRUE(loggedWhileWaiting);
  EXPECT_EQ(RuZiv::ScreenLog_HasText(), 0);

  // The window is closed as the layer closes it: the close marked posted
  // and the close message on its way.
  RuZiv::g_WindowState.closePosted = 1;
  win32::PostMessageA(RuZiv::Window_GetHwnd(), win32::WM_CLOSE, 0, 0);
  EXPECT_THROW(ShowDebugNumbers(1, 2, 3, {[] { return true; }, [] {}, [] {}}), startup_test::ProcessEnded);
  RuZiv::g_WindowState.closePosted = 0;
}

}  // namespace
