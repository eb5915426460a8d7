// The sizes the main window takes: the size scale and the display's DPI at
// creation, the scale's rules, keeping the image's proportions (with its
// 16-pixel minimum) while the frame is dragged, and centring beside a
// taskbar.

#include <gtest/gtest.h>

#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"
#include "library/core/window/RzWindowGeometry.h"
#include "tests/library/core/window/window_fixture.h"

namespace {

using namespace RuZiv;
using core_test::WindowTest;

// One window creation. scaleX and scaleY are used only when gameSetsScale is true; otherwise the
// display's DPI decides.
struct ScaleCase {
  const char* what;
  int dpi;
  bool gameSetsScale;
  double scaleX;
  double scaleY;
  int clientWidth;  // for a 640 x 480 screen image
  int clientHeight;
  int scaleSetAfter;
};

// Without a scale from the game, the DPI over 96 is the scale: 144 / 96 = 1.5 gives 960 x 720. A
// scale the game has set wins over the DPI, even when negative values turned it into 1.0. Products
// are cut, not rounded: 640 * 1.001 = 640.64 gives 640, and 480 * 0.999 = 479.52 gives 479.
TEST_F(WindowTest, ClientSizesFollowTheScaleAndTheDisplayDpi) {
  const ScaleCase cases[] = {
      {"96 DPI, no scale", 96, false, 0, 0, 640, 480, 0},
      {"144 DPI, no scale: 1.5", 144, false, 0, 0, 960, 720, 1},
      {"120 DPI, no scale: 1.25", 120, false, 0, 0, 800, 600, 1},
      {"144 DPI, the game's 1.0 stays", 144, true, 1.0, 1.0, 640, 480, 1},
      {"96 DPI, the game's 1.5", 96, true, 1.5, 1.5, 960, 720, 1},
      {"y not positive takes x", 96, true, 1.25, 0.0, 800, 600, 1},
      {"(0, 0) equals the unset scale: nothing changes", 96, true, 0.0, 0.0, 640, 480, 0},
      {"negative values are stored as 1.0", 144, true, -2.0, -3.0, 640, 480, 1},
      {"the truncated product", 96, true, 1.001, 0.999, 640, 479, 1},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset also empties the display table and the screen state, so the mode, the DPI and the
    // scale are set again after it, and all of them before the window is created.
    ResetGlobals();
    g_WindowState.windowMode = 1;
    Graphics_Screen_SetMode(640, 480, 32, 60);
    SetDisplayDpi(c.dpi);
    if (c.gameSetsScale) Window_SetSizeScale(c.scaleX, c.scaleY);

    ASSERT_EQ(Window_Create(), 0);
    const win32::RECT client = ClientRect();
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);
    EXPECT_EQ(g_WindowState.scaleSet, c.scaleSetAfter);
    g_WindowState.quit = 0;
    Window_Destroy();
    // Tells the fixture's clean-up that this window is already gone.
    g_WindowState.mainWindow = nullptr;
  }
}

// Runs without the fixture and creates no window, so it saves the shared state and puts it back
// itself.
TEST(WindowScale, AScaleThatIsNotPositiveReadsAsOne) {
  WindowState saved = g_WindowState;
  g_WindowState = WindowState{};
  g_WindowState.windowMode = 1;
  double x = 0.0;
  double y = 0.0;
  EXPECT_EQ(Window_GetSizeScale(&x, &y), 1.0);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(g_WindowState.scaleX, 1.0);  // replaced on reading

  // Setting the scale it already has changes nothing, not even the flag.
  EXPECT_EQ(Window_SetSizeScale(1.0, 1.0), 0);
  // The flag stays 0 only because the read above has already stored 1.0; on a fresh state the same
  // call sets it, as the 1.0 case in the table shows.
  EXPECT_EQ(g_WindowState.scaleSet, 0);
  g_WindowState = saved;
}

struct ProportionCase {
  const char* what;
  int imageWidth;
  int imageHeight;
  int proposedWidth;
  int proposedHeight;
  int edge;
  int clientWidth;
  int clientHeight;
  double scale;
};

// At a corner the axis with the larger ratio drives: 1000 / 640 = 1.5625 beats 500 / 480 = 1.04,
// so the height becomes 480 * 1.5625 = 750. A side edge uses its own axis and ignores the other.
// For the tiny corner the height is raised to 16 and the width follows, 640 * 16 / 480 = 21.33,
// cut to 21. The expected scale there is that cut width over the image's, 21 / 640.
TEST(WindowProportions, TheDraggedAxisDrivesAndTheShortAxisKeeps16Pixels) {
  const ProportionCase cases[] = {
      {"wider corner: the width drives", 640, 480, 1000, 500, kSizingBottomRight, 1000, 750, 1000 / 640.0},
      {"taller corner: the height drives", 640, 480, 700, 900, kSizingTopLeft, 1200, 900, 900 / 480.0},
      {"right edge", 640, 480, 800, 100, kSizingRight, 800, 600, 1.25},
      {"bottom edge", 640, 480, 100, 600, kSizingBottom, 800, 600, 1.25},
      {"kept within the display", 640, 480, 3000, 400, kSizingRight, 1280, 960, 2.0},
      {"tiny corner: 16 on the short axis", 640, 480, 5, 5, kSizingBottomRight, 21, 16, 21 / 640.0},
      {"tiny portrait image", 480, 640, 3, 3, kSizingTopRight, 16, 21, 16 / 480.0},
  };
  for (const ProportionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The 1280 is the width limit that holds the 3000-wide drag to a scale of 2.0.
    const ProportionalSize size = WindowGeometry_KeepProportions(c.imageWidth, c.imageHeight, c.proposedWidth,
                                                                 c.proposedHeight, c.edge, 1280, 1000);
    EXPECT_EQ(size.clientWidth, c.clientWidth);
    EXPECT_EQ(size.clientHeight, c.clientHeight);
    EXPECT_DOUBLE_EQ(size.scale, c.scale);
  }
}

struct CentringCase {
  const char* what;
  bool hasTaskbar;
  win32::RECT taskbar;
  bool natural;
  int x;
  int y;
};

// The window is centred in what the taskbar leaves, with halves cut: (1920 - 646) / 2 = 637 and
// (1080 - 509) / 2 = 285. A 40-pixel bar at the bottom gives (1040 - 509) / 2 = 265, and one at
// the top adds its 40 to that. A bar touching no edge leaves no side to cut off, so nothing is
// centred.
TEST(WindowCentring, ATaskbarAlongOneEdgeIsLeftOut) {
  // A 646 x 509 window on a 1920 x 1080 display at (0, 0).
  const CentringCase cases[] = {
      {"no taskbar", false, {}, true, 637, 285},
      {"bottom", true, {0, 1040, 1920, 1080}, true, 637, 265},
      {"top", true, {0, 0, 1920, 40}, true, 637, 40 + 265},
      {"left", true, {0, 0, 60, 1080}, true, 60 + 607, 285},
      {"right", true, {1860, 0, 1920, 1080}, true, 607, 285},
      {"floating, natural scale: stays", true, {500, 500, 700, 540}, true, 11, 22},
      {"floating, own scale: client at the origin", true, {500, 500, 700, 540}, false, -3, -26},
  };
  for (const CentringCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowCentring centring{};
    centring.width = 646;
    centring.height = 509;
    centring.display = {0, 0, 1920, 1080};
    centring.hasTaskbar = c.hasTaskbar;
    centring.taskbar = c.taskbar;
    centring.naturalScale = c.natural;
    // The two fallback positions differ from each other and from every centred result, so a
    // floating case shows which one was taken.
    centring.current = {11, 22};
    centring.clientAtOrigin = {-3, -26};
    const win32::POINT position = WindowGeometry_CentredPosition(centring);
    EXPECT_EQ(position.x, c.x);
    EXPECT_EQ(position.y, c.y);
  }
}

}  // namespace
