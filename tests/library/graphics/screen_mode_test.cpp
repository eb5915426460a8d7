// The screen settings: the mode request before and after start-up, the
// mode change with its fallbacks, the choice of the full-screen display
// mode by scale mode, and the mapping of the screen into the display.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/windows/display_settings.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Checks how a requested screen mode becomes a stored mode, a running screen and a display mode.
// The tests write a request into the graphics globals, call the front end and read the outcome
// back from the getters or g_GraphicsScreen. Requests made before start-up are only stored; in a
// running system a change ends the graphics system and starts it again, and AcceptListedScreens
// decides through g_accepted which screens can start. The display tests fill in the current
// display's record by hand after Graphics_Display_Setup, so the expected sizes do not come from
// the machine the tests run on.
struct ModeRequestCase {
  const char* name;
  int emulate;
  int width, height, bits;
  int result;
  // The stored mode afterwards.
  int storedWidth, storedHeight, storedBits;
};

void PrintTo(const ModeRequestCase& c, std::ostream* os) { *os << c.name; }

class ScreenRequestTest : public GraphicsTest, public ::testing::WithParamInterface<ModeRequestCase> {};

TEST_P(ScreenRequestTest, BeforeStartUpOnlyStores) {
  const ModeRequestCase& c = GetParam();
  // A known mode goes in first, so that a refused request shows as 800 x 600 with 32 bits left
  // unchanged.
  ASSERT_EQ(Graphics_Screen_SetMode(800, 600, 32, 60), 0);
  // With emulation on, the requested size is not checked: 1280 x 0 returns 0 and is stored as 320
  // x 240, while the requested 32 bits are kept.
  g_GraphicsScreen.emulate320x240 = c.emulate;
  EXPECT_EQ(Graphics_Screen_SetMode(c.width, c.height, c.bits, 0), c.result);
  int width = 0, height = 0, bits = 0;
  Graphics_Screen_GetMode(&width, &height, &bits);
  EXPECT_EQ(width, c.storedWidth);
  EXPECT_EQ(height, c.storedHeight);
  EXPECT_EQ(bits, c.storedBits);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScreenRequestTest,
    ::testing::Values(ModeRequestCase{"plain", 0, 640, 480, 16, 0, 640, 480, 16},
                      ModeRequestCase{"zero bits are 16", 0, 1024, 768, 0, 0, 1024, 768, 16},
                      ModeRequestCase{"eight bits", 0, 640, 480, 8, 0, 640, 480, 8},
                      ModeRequestCase{"24 bits refused", 0, 640, 480, 24, -1, 800, 600, 32},
                      ModeRequestCase{"no width refused", 0, 0, 480, 16, -1, 800, 600, 32},
                      ModeRequestCase{"negative height refused", 0, 640, -1, 16, -1, 800, 600, 32},
                      ModeRequestCase{"emulation takes any size as 320 x 240", 1, 1280, 0, 32, 0, 320, 240,
                                      32}),
    [](const ::testing::TestParamInfo<ModeRequestCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, and the case names
      // hold spaces. The index gives a valid, unique name, and PrintTo supplies the readable one.
      return "Case" + std::to_string(info.index);
    });

TEST_F(GraphicsTest, PreStartSettingsRefuseOnceStartedAndDefaultsFillIn) {
  int width = 0, height = 0;
  // The test itself sets no mode, so the getters must fill in the defaults: 640 x 480, 16 bits and
  // the retrace wait on.
  Graphics_Screen_GetEffectiveSize(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(Graphics_Screen_GetColorBits(), 16);
  EXPECT_EQ(Graphics_Screen_GetVSyncWait(), 1);
  EXPECT_EQ(Graphics_Screen_SetVSyncWait(0), 0);
  EXPECT_EQ(Graphics_Screen_GetVSyncWait(), 0);
  // From here on each setter must return -1 and leave the stored value alone: the wait stays at
  // the 0 set above, and the emulation flag stays 0.
  g_SystemWin.started = 1;
  EXPECT_EQ(Graphics_Screen_SetVSyncWait(1), -1);
  EXPECT_EQ(Graphics_Screen_GetVSyncWait(), 0);
  EXPECT_EQ(Graphics_Screen_SetScaleMode(1), -1);
  EXPECT_EQ(Graphics_Screen_SetEmulation320(1), -1);
  EXPECT_EQ(g_GraphicsScreen.emulate320x240, 0);
}

// ---- The mode change while running --------------------------------------------

// Full screen on a display that can show only the screens listed (width,
// height and colour bits of the screen being started).
std::vector<std::vector<int>> g_accepted;

// Ignores the mode passed in and compares the screen being started, read from g_GraphicsScreen, so
// the outcome does not depend on which display mode was picked for it. Width, height and bits must
// all match one entry; an empty list refuses every screen.
win32::LONG AcceptListedScreens(win32::DEVMODEA*, win32::DWORD) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  for (const std::vector<int>& accepted : g_accepted) {
    if (accepted == std::vector<int>{s.width, s.height, s.colorBits}) return win32::DISP_CHANGE_SUCCESSFUL;
  }
  return win32::DISP_CHANGE_BADMODE;
}

class ScreenModeChangeTest : public GraphicsTest {
 protected:
  // Started full screen at 800 x 600 with 32 bits on the software path.
  void StartFullScreen() {
    // The list must hold the first screen before Graphics_Initialize runs, or the start itself
    // would be refused.
    g_accepted = {{800, 600, 32}};
    win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&AcceptListedScreens));
    Rebind();
    g_WindowState.windowMode = 0;
    ASSERT_EQ(Graphics_Screen_SetMode(800, 600, 32, 0), 0);
    g_SystemWin.started = 1;
    ASSERT_EQ(Graphics_Initialize(), 0);
  }
  // The emulation flag is the fourth number because a 320 x 240 request reads back as 640 x 480;
  // only the flag tells it from a plain 640 x 480 screen.
  static std::vector<int> Mode() {
    int width = 0, height = 0, bits = 0;
    Graphics_Screen_GetMode(&width, &height, &bits);
    return {width, height, bits, g_GraphicsScreen.emulate320x240};
  }
};

TEST_F(ScreenModeChangeTest, SameModeWithoutForceDoesNothing) {
  StartFullScreen();
  CallTrace_Clear();
  // A -1 keeps the current width, height or bits, and the fourth argument forces the change.
  // Without force, an unchanged mode returns 0 and leaves the trace empty.
  EXPECT_EQ(Graphics_Screen_ChangeMode(-1, -1, -1, 0, -1), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  EXPECT_EQ(g_GraphicsScreen.modeChanging, 0);
  // Forced, the same mode goes through a full restart: Graphics_Terminate is the first traced
  // call, and the system must be initialised again afterwards at 800 x 600 with 32 bits.
  EXPECT_EQ(Graphics_Screen_ChangeMode(-1, -1, -1, 1, -1), 0);
  ASSERT_FALSE(CallTrace_Get().empty());
  EXPECT_EQ(CallTrace_Get().front(), "Graphics_Terminate");
  EXPECT_EQ(Mode(), (std::vector<int>{800, 600, 32, 0}));
  EXPECT_EQ(g_GraphicsState.initialised, 1);
}

struct ModeFallbackCase {
  const char* name;
  // What the display can show after the start.
  std::vector<std::vector<int>> accepted;
  int width, height, bits;
  // 0 means the screen runs in the mode asked for, -2 that it runs in a substitute, and -1 that
  // the request failed, with either the previous mode back or nothing running.
  int result;
  std::vector<int> mode;  // width, height, bits, 320 x 240 emulation
  bool failureLogged;
};

void PrintTo(const ModeFallbackCase& c, std::ostream* os) { *os << c.name; }

class ScreenModeFallbackTest : public ScreenModeChangeTest,
                               public ::testing::WithParamInterface<ModeFallbackCase> {};

TEST_P(ScreenModeFallbackTest, SetModeReportsWhatTheChangeEndedIn) {
  const ModeFallbackCase& c = GetParam();
  StartFullScreen();
  // Swapped only after the start, so that 800 x 600 comes up normally and just the change meets
  // the case's list.
  g_accepted = c.accepted;
  EXPECT_EQ(Graphics_Screen_SetMode(c.width, c.height, c.bits, 0), c.result);
  EXPECT_EQ(Mode(), c.mode);
  EXPECT_EQ(LogHas(u"予期せぬ画面モード変更不能現象が起きました2"), c.failureLogged);
  // The result -1 does not tell a return to the previous mode from a total failure; this flag
  // does, being 1 for the first and 0 for the second.
  EXPECT_EQ(g_GraphicsState.initialised, c.failureLogged ? 0 : 1);
  EXPECT_EQ(g_GraphicsScreen.modeChanging, 0);
}

// Each case starts from 800 x 600 with 32 bits. If only 640 x 480 at 16 bits can be shown, a
// request for 1024 x 768 fails, the previous mode fails too, and the change settles on 640 x 480
// with -2. With an empty list, 640 x 480 at 32 bits stays in the settings although no screen runs.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ScreenModeFallbackTest,
    ::testing::Values(
        ModeFallbackCase{"the new mode", {{1024, 768, 32}}, 1024, 768, 32, 0, {1024, 768, 32, 0}, false},
        ModeFallbackCase{
            "320 x 240 shown at 640 x 480", {{640, 480, 32}}, 320, 240, 32, -2, {640, 480, 32, 1}, false},
        ModeFallbackCase{
            "back to the previous mode", {{800, 600, 32}}, 1024, 768, 32, -1, {800, 600, 32, 0}, false},
        ModeFallbackCase{
            "640 x 480 at 16 bits", {{640, 480, 16}}, 1024, 768, 32, -2, {640, 480, 16, 0}, false},
        ModeFallbackCase{
            "640 x 480 at 32 bits", {{640, 480, 32}}, 1024, 768, 16, -2, {640, 480, 32, 0}, false},
        ModeFallbackCase{"nothing starts", {}, 1024, 768, 32, -1, {640, 480, 32, 0}, true}),
    [](const ::testing::TestParamInfo<ModeFallbackCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// ---- The full-screen display mode and the mapping ----------------------------

struct ScaleChoiceCase {
  const char* name;
  int requestedScale;
  int screenWidth, screenHeight, rate;
  std::vector<DisplayModeRecord> modes;
  DisplayModeRecord chosen;
  // Can differ from the request: mode 0 with a 2560 x 1440 screen on the 1920 x 1080 desktop ends
  // as 2, and mode 1 without a fitting multiple ends as 0.
  int activeScale;
};

void PrintTo(const ScaleChoiceCase& c, std::ostream* os) { *os << c.name; }

class DisplayChoiceTest : public GraphicsTest, public ::testing::WithParamInterface<ScaleChoiceCase> {};

// The display is 1920 x 1080 at 32 bits and 60 Hz, with the case's modes.
TEST_P(DisplayChoiceTest, ChoosesByScaleMode) {
  // The display record below points into this copy's vector, so the copy must stay alive and its
  // vector unresized until Graphics_Display_ChooseMode has run.
  ScaleChoiceCase c = GetParam();
  Graphics_Display_Setup();
  DisplayRecord& display = g_DisplayTable.displays[Graphics_Display_CurrentIndex()];
  display.width = 1920;
  display.height = 1080;
  display.colorBits = 32;
  display.refreshRate = 60;
  display.modes = c.modes.data();
  display.modeCount = static_cast<int>(c.modes.size());
  ASSERT_EQ(Graphics_Screen_SetMode(c.screenWidth, c.screenHeight, 32, c.rate), 0);
  ASSERT_EQ(Graphics_Screen_SetScaleMode(c.requestedScale), 0);
  EXPECT_EQ(Graphics_Display_ChooseMode(), 0);
  const GraphicsScreenState& s = g_GraphicsScreen;
  EXPECT_EQ((std::vector<int>{s.chosenModeWidth, s.chosenModeHeight, s.chosenModeColorBits, s.chosenModeRefreshRate}),
            (std::vector<int>{c.chosen.width, c.chosen.height, c.chosen.colorBits, c.chosen.refreshRate}));
  EXPECT_EQ(s.scaleModeActive, c.activeScale);
}

// For 320 x 240 in mode 1, 640 x 480 is twice the size and 1280 x 960 four times, while 800 x 600
// is 2.5 times and no candidate; the smallest multiple wins. For 640 x 500 neither 640 x 480 nor
// the desktop is a whole multiple, so the desktop stays. In mode 2 size counts before depth: 1920
// x 1080 at 16 bits beats 800 x 600 at 32.
INSTANTIATE_TEST_SUITE_P(
    Choices, DisplayChoiceTest,
    ::testing::Values(
        ScaleChoiceCase{
            "mode 0 keeps the desktop", 0, 640, 480, 0, {{640, 480, 32, 60}}, {1920, 1080, 32, 60}, 0},
        ScaleChoiceCase{"mode 0 too small goes to the largest",
                        0,
                        2560,
                        1440,
                        0,
                        {{640, 480, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 16, 60}},
                        {1280, 1024, 32, 60},
                        2},
        ScaleChoiceCase{"mode 1 smallest multiple, stretched",
                        1,
                        320,
                        240,
                        0,
                        {{1280, 960, 32, 60}, {640, 480, 32, 60}, {800, 600, 32, 60}},
                        {640, 480, 32, 60},
                        2},
        ScaleChoiceCase{"mode 1 the screen's own mode",
                        1,
                        640,
                        480,
                        60,
                        {{1280, 960, 32, 60}, {640, 480, 32, 75}, {640, 480, 32, 60}},
                        {640, 480, 32, 60},
                        1},
        ScaleChoiceCase{
            "mode 1 other depth only", 1, 640, 480, 0, {{640, 480, 16, 60}}, {640, 480, 16, 60}, 2},
        ScaleChoiceCase{"mode 1 without a multiple keeps the desktop",
                        1,
                        640,
                        500,
                        0,
                        {{640, 480, 32, 60}},
                        {1920, 1080, 32, 60},
                        0},
        ScaleChoiceCase{"mode 2 the largest of the screen depth",
                        2,
                        640,
                        480,
                        60,
                        {{1920, 1080, 32, 75}, {1920, 1080, 32, 60}, {800, 600, 32, 60}},
                        {1920, 1080, 32, 75},
                        2},
        ScaleChoiceCase{"mode 2 larger other depth wins",
                        2,
                        640,
                        480,
                        0,
                        {{800, 600, 32, 60}, {1920, 1080, 16, 60}},
                        {1920, 1080, 16, 60},
                        2}),
    [](const ::testing::TestParamInfo<ScaleChoiceCase>& info) {
      return "Case" + std::to_string(info.index);
    });

struct MappingCase {
  int scale;
  int screenWidth, screenHeight;
  int targetWidth, targetHeight;  // the display (mode 0) or the chosen mode (mode 2)
  // The larger scale that still fits both ways is used, and the rest is split evenly. 640 x 480 in
  // 1920 x 1080 is scaled by 1080 / 480 = 2.25 to 1440 x 1080, leaving (1920 - 1440) / 2 = 240 on
  // the left. 320 x 240 in 1366 x 768 becomes 1024 x 768 with 171 on each side.
  win32::RECT mapping;
};

TEST_F(GraphicsTest, TheScreenIsFittedIntoTheDisplayKeepingItsAspect) {
  const MappingCase cases[] = {
      {0, 640, 480, 1920, 1080, {240, 0, 1680, 1080}},
      {0, 640, 480, 1280, 1024, {0, 32, 1280, 992}},
      {2, 800, 600, 800, 600, {0, 0, 800, 600}},
      {2, 320, 240, 1366, 768, {171, 0, 1195, 768}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.targetWidth);
    Graphics_Display_Setup();
    DisplayRecord& display = g_DisplayTable.displays[Graphics_Display_CurrentIndex()];
    display.width = c.targetWidth;
    display.height = c.targetHeight;
    // The display and the chosen mode get the same size, so a case needs one target whichever of
    // the two its scale mode reads.
    g_GraphicsScreen.chosenModeWidth = c.targetWidth;
    g_GraphicsScreen.chosenModeHeight = c.targetHeight;
    Graphics_Screen_SetSize(c.screenWidth, c.screenHeight);
    // Set directly, without Graphics_Display_ChooseMode, and before the mapping is worked out,
    // since the scale mode selects the target.
    g_GraphicsScreen.scaleModeActive = c.scale;
    ASSERT_EQ(Graphics_Window_UpdateMapping(), 0);
    const win32::RECT& m = g_GraphicsScreen.mapping;
    EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}),
              (std::vector<int>{c.mapping.left, c.mapping.top, c.mapping.right, c.mapping.bottom}));
  }
}

TEST_F(GraphicsTest, PositionsConvertThroughTheMappingAndTheWindowOffset) {
  Graphics_Display_Setup();
  DisplayRecord& display = g_DisplayTable.displays[Graphics_Display_CurrentIndex()];
  display.width = 1920;
  display.height = 1080;
  Graphics_Screen_SetSize(640, 480);
  // Graphics_Window_UpdateMapping is not called here; the conversions must come out right from the
  // sizes and the scale mode alone.
  g_GraphicsScreen.scaleModeActive = kScaleModeDisplayResolution;
  int x = 0, y = 0;
  // The picture starts at x 240 and is scaled by 2.25, so 720 / 2.25 = 320 and 540 / 2.25 = 240,
  // the middle of the screen. The way back gives 240 + 320 * 2.25 = 960.
  ASSERT_EQ(Graphics_Window_ToScreenPos(240 + 720, 540, &x, &y), 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  ASSERT_EQ(Graphics_Window_FromScreenPos(320, 240, &x, &y), 0);
  EXPECT_EQ(x, 960);
  EXPECT_EQ(y, 540);
  g_GraphicsScreen.scaleModeActive = kScaleModeIntegerMultiple;
  g_GraphicsScreen.windowOffsetX = 5;
  g_GraphicsScreen.windowOffsetY = 7;
  // In this mode nothing is scaled and the window offset is taken off: 100 - 5 = 95 and 100 - 7 =
  // 93.
  ASSERT_EQ(Graphics_Window_ToScreenPos(100, 100, &x, &y), 0);
  EXPECT_EQ(x, 95);
  EXPECT_EQ(y, 93);
  // The offset plays no part in this direction, so in this mode the two conversions are not
  // inverses of each other.
  ASSERT_EQ(Graphics_Window_FromScreenPos(100, 100, &x, &y), 0);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
}

}  // namespace
}  // namespace graphics_test
