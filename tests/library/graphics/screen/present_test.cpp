// The software present: where the screen goes in the window (unscaled at
// a scale of 1, else stretched and centred with remainders halved toward
// zero; full screen by the scale mode and its mapping; the 320 x 240
// emulation), what the window then shows, a maximised window that
// stretches the screen with the client area around it painted, the ten
// black clears after a display-mode change, and painting the main window.

#include <gtest/gtest.h>

#include <vector>

#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "tests/library/graphics/screen/screen_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

using PresentTest = ScreenTest;

TEST_F(PresentTest, AWindowedScreenIsCopiedUnscaledOrStretchedAndCentredTowardZero) {
  struct Case {
    const char* name;
    double scaleX;
    double scaleY;
    win32::RECT client;
    std::vector<int> destination;
  } const cases[] = {
      {"scale 1 in a larger client", 1.0, 1.0, {0, 0, 800, 600}, {0, 0, 640, 480}},
      {"odd remainders", 1.5, 1.5, {0, 0, 1001, 723}, {20, 1, 980, 721}},
      // (899 - 960) / 2 is -30, not -31.
      {"client smaller than the image", 1.5, 1.5, {50, 50, 949, 769}, {-30, 0, 930, 720}},
      {"sizes truncated", 0.999, 0.999, {0, 0, 641, 482}, {1, 1, 640, 480}},
      {"two scales", 1.25, 2.0, {0, 0, 803, 965}, {1, 2, 801, 962}},
  };
  g_WindowState.windowMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowState.scaleX = c.scaleX;
    g_WindowState.scaleY = c.scaleY;
    g_WindowState.clientRect = c.client;
    const SoftPresentPlan plan = Graphics_Soft_PlanPresent();
    EXPECT_EQ(plan.copy, 1);
    EXPECT_EQ(AsList(plan.source), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_EQ(AsList(plan.destination), c.destination);
    EXPECT_EQ(plan.clearBlack, 0);
  }
}

TEST_F(PresentTest, FullScreenFollowsTheScaleModeAndTheFilter) {
  g_WindowState.windowMode = 0;
  g_GraphicsScreen.chosenModeWidth = 1280;
  g_GraphicsScreen.chosenModeHeight = 800;
  struct Case {
    int scaleMode;
    int filter;
    int copy;
    std::vector<int> destination;
    int nearest;
  } const cases[] = {
      // As high as the display: 800 x 640 / 480 = 1066 wide, (1280 - 1066) / 2 = 107.
      {kScaleModeLargestMode, 0, 1, {107, 0, 1173, 800}, 0},
      {kScaleModeLargestMode, 1, 1, {107, 0, 1173, 800}, 1},
      {kScaleModeIntegerMultiple, 1, 1, {0, 0, 640, 480}, 1},
      {3, 1, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scaleMode);
    g_GraphicsScreen.scaleModeActive = c.scaleMode;
    g_GraphicsScreen.scaleFilter = c.filter;
    const SoftPresentPlan plan = Graphics_Soft_PlanPresent();
    EXPECT_EQ(plan.copy, c.copy);
    if (c.copy != 0) {
      EXPECT_EQ(AsList(plan.destination), c.destination);
    }
    EXPECT_EQ(plan.nearest, c.nearest);
    EXPECT_EQ(plan.displayWidth, 1280);
    EXPECT_EQ(plan.displayHeight, 800);
  }
}

TEST_F(PresentTest, The320x240EmulationIsShownAt640x480ByNearestPoint) {
  g_WindowState.windowMode = 1;
  g_GraphicsScreen.emulate320x240 = 1;
  g_GraphicsScreen.scaleFilter = 0;
  const SoftPresentPlan plan = Graphics_Soft_PlanPresent();
  EXPECT_EQ(AsList(plan.source), (std::vector<int>{0, 0, 320, 240}));
  EXPECT_EQ(AsList(plan.destination), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(plan.nearest, 1);
}

TEST_F(PresentTest, TheWindowShowsTheScreenUnscaledAndDoubledPixelForPixel) {
  OpenWindow(1280, 960);
  g_WindowState.windowMode = 1;
  DrawPattern();
  struct Case {
    double scale;
    int factor;
  } const cases[] = {{1.0, 1}, {2.0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    g_WindowState.scaleX = g_WindowState.scaleY = c.scale;
    g_GraphicsScreen.scaleFilter = 1;
    ASSERT_EQ(Graphics_Hardware_Present(), 0);
    const std::vector<std::uint32_t> shown = Shown();
    ASSERT_EQ(shown.size(), 1280u * 960u);
    int wrong = 0;
    for (int y = 0; y < 480 * c.factor; ++y)
      for (int x = 0; x < 640 * c.factor; ++x)
        wrong += shown[static_cast<std::size_t>(y) * 1280 + x] != ScreenPixel(x / c.factor, y / c.factor);
    EXPECT_EQ(wrong, 0);
  }
}

// Maximised, a window that stretches the screen (as the player's does)
// scales it by the smaller of (client width - 1) / 640 and (client height
// - 1) / 480 and centres it: in a 1280 x 1024 client 1279 x 959 at
// (0, 32). What an earlier picture left around it (white here) is painted
// over in the background colour, or black without one.
TEST_F(PresentTest, AMaximisedWindowShowsTheScreenFittedAndCentredAndPaintsTheRest) {
  OpenWindow(1280, 1024);
  WindowState& w = g_WindowState;
  w.windowMode = 1;
  w.stretch = 1;
  w.maximised = 1;
  w.maximisedClientRect = {0, 0, 1280, 1024};
  w.scaleX = w.scaleY = 1.0;
  g_GraphicsScreen.scaleFilter = 1;
  constexpr std::uint32_t kPicture = 0x336699;
  MemImgClearRect(&g_GraphicsState.softScreens[0], nullptr, 0xFF000000u | kPicture);
  const win32::RECT picture{0, 32, 1279, 991};
  EXPECT_EQ(AsList(Graphics_Soft_PlanPresent().destination), AsList(picture));
  struct Case {
    const char* name;
    bool background;
    std::uint32_t border;
  } const cases[] = {{"background colour", true, 0x0A141E}, {"no background colour", false, 0x000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsScreen.clearColorGiven = 0;
    if (c.background) Graphics_Screen_SetClearColor(10, 20, 30, 255);
    Graphics_Window_ForgetBorders();
    win32::HDC dc = win32::GetDC(window_);
    const win32::RECT all{0, 0, 1280, 1024};
    win32::FillRect(dc, &all, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH)));
    win32::ReleaseDC(window_, dc);
    ASSERT_EQ(Graphics_Hardware_Present(), 0);
    const std::vector<std::uint32_t> shown = Shown();
    ASSERT_EQ(shown.size(), 1280u * 1024u);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y) {
      for (int x = 0; x < 1280; ++x) {
        const bool inside = x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
        const std::uint32_t expected = inside ? kPicture : c.border;
        if (shown[static_cast<std::size_t>(y) * 1280 + x] != expected && ++wrong <= 5)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown[static_cast<std::size_t>(y) * 1280 + x]
                        << " expected " << expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PresentTest, TenPresentsAfterAModeChangePaintTheDisplayBlackFirst) {
  OpenWindow(1280, 800);
  g_WindowState.windowMode = 0;
  g_GraphicsScreen.scaleModeActive = kScaleModeLargestMode;
  g_GraphicsScreen.chosenModeWidth = 1280;
  g_GraphicsScreen.chosenModeHeight = 800;
  // As a successful display-mode change leaves it.
  g_GraphicsScreen.softwareBlackClearCountdown = 10;
  DrawPattern();
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    // Something left outside the image, as another mode would leave it.
    win32::HDC dc = win32::GetDC(window_);
    const win32::RECT all{0, 0, 1280, 800};
    win32::FillRect(dc, &all, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH)));
    win32::ReleaseDC(window_, dc);
    ASSERT_EQ(Graphics_Hardware_Present(), 0);
    const std::vector<std::uint32_t> shown = Shown();
    ASSERT_EQ(shown.size(), 1280u * 800u);
    EXPECT_EQ(shown[0], frame <= 10 ? 0x000000u : 0xFFFFFFu);
    EXPECT_EQ(shown[1279 + 799 * 1280], frame <= 10 ? 0x000000u : 0xFFFFFFu);
    // The image's top-left corner lies at (107, 0).
    EXPECT_EQ(shown[107], ScreenPixel(0, 0));
  }
  EXPECT_EQ(g_GraphicsScreen.softwareBlackClearCountdown, 0);
}

TEST_F(PresentTest, WithoutAWindowOrSoftwareScreensNothingIsShownAndThePresentSucceeds) {
  g_WindowState.mainWindow = nullptr;
  EXPECT_EQ(Graphics_Hardware_Present(), 0);
  Graphics_Terminate();
  OpenWindow(64, 48);
  EXPECT_EQ(Graphics_Hardware_Present(), 0);
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(win32::ReadWindowPixels(window_, &width, &height, &pixels));
}

TEST_F(PresentTest, PaintingTheWholeMainWindowPresentsAndBeforeStartUpPaintsBlack) {
  OpenWindow(640, 480);
  g_WindowState.windowMode = 1;
  g_WindowState.scaleX = g_WindowState.scaleY = 1.0;
  g_GraphicsScreen.noVSyncWait = 0;
  DrawPattern();
  ASSERT_TRUE(win32::InvalidateRect(window_, nullptr, win32::TRUE));
  Window_Procedure(window_, win32::WM_PAINT, 0, 0);
  EXPECT_EQ(Shown()[641], ScreenPixel(1, 1));
  EXPECT_EQ(Shown()[640 * 480 - 1], ScreenPixel(639, 479));
  // The retrace wait was switched off for the paint only.
  EXPECT_EQ(g_GraphicsScreen.noVSyncWait, 0);
  EXPECT_EQ(g_WindowState.painting, 0);

  g_SystemWin.started = 0;
  ASSERT_TRUE(win32::InvalidateRect(window_, nullptr, win32::TRUE));
  Window_Procedure(window_, win32::WM_PAINT, 0, 0);
  EXPECT_EQ(Shown()[641], 0u);
  EXPECT_EQ(Shown()[640 * 480 - 1], 0u);
}

}  // namespace
}  // namespace graphics_test
