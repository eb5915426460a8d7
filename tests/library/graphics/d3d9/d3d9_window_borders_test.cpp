// The Direct3D 9 present in a window larger than the picture: the client
// area around the picture is painted, through the window's device context
// (read back from the window's canvas; SDL's dummy video, so the device's
// present itself draws nothing), in the background colour or black, for
// the first presents of each layout.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/window_paint.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/platform/directx/test_window.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kBorderClientWidth = 200;
constexpr int kBorderClientHeight = 150;
constexpr std::uint32_t kBorderStale = 0xFFFFFF;

class D3D9WindowBordersTest : public GraphicsTest {
 protected:
  D3D9WindowBordersTest() : window_("D3D9WindowBorders", kBorderClientWidth, kBorderClientHeight) {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    savedScreen_ = g_GraphicsScreen;
  }
  ~D3D9WindowBordersTest() override {
    Graphics_Hardware_Terminate();
    g_GraphicsScreen = savedScreen_;
  }

  // A windowed device for a kTestScreenWidth x kTestScreenHeight screen
  // in the test's window, maximised or not.
  void Start(bool maximised) {
    WindowState& w = g_WindowState;
    w.mainWindow = window_.handle();
    w.windowMode = 1;
    w.maximised = maximised ? 1 : 0;
    w.scaleX = w.scaleY = 1.0;
    w.clientRect = {0, 0, kBorderClientWidth, kBorderClientHeight};
    Graphics_Screen_SetSize(kTestScreenWidth, kTestScreenHeight);
    g_GraphicsScreen.noVSyncWait = 1;
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
  }

  // What an earlier picture left: the whole client area white.
  void PaintStale() {
    win32::HDC dc = win32::GetDC(window_.handle());
    const win32::RECT all{0, 0, kBorderClientWidth, kBorderClientHeight};
    ASSERT_EQ(win32::FillRect(dc, &all, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH))), 1);
    win32::ReleaseDC(window_.handle(), dc);
  }

  // Pixels of the window that differ from `inside` within `picture` and
  // from `outside` around it; the first few are reported.
  int CountDifferences(const win32::RECT& picture, std::uint32_t inside, std::uint32_t outside) {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> shown;
    if (!win32::ReadWindowPixels(window_.handle(), &width, &height, &shown)) {
      ADD_FAILURE() << "the window never drew";
      return -1;
    }
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool within = x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
        const std::uint32_t expected = within ? inside : outside;
        if (shown[y * width + x] != expected && ++differing <= 5)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown[y * width + x] << " expected "
                        << expected;
      }
    }
    return differing;
  }

 private:
  dxgi_test::TestWindow window_;
  GraphicsScreenState savedScreen_;
};

// Maximised, the picture is centred and all four strips around it get the
// background colour, or black without one; the picture's own area is left
// to the device's present.
TEST_F(D3D9WindowBordersTest, AMaximisedWindowGetsItsBordersPainted) {
  struct Case {
    const char* name;
    bool background;
    std::uint32_t colour;
  } const cases[] = {{"background colour", true, 0x0A141E}, {"no background colour", false, 0x000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsScreen.clearColorGiven = 0;
    if (c.background) Graphics_Screen_SetClearColor(10, 20, 30, 255);
    Start(true);
    PaintStale();
    ASSERT_EQ(Graphics_D3D9_Present(), 0);
    const int left = (kBorderClientWidth - kTestScreenWidth) / 2;
    const int top = (kBorderClientHeight - kTestScreenHeight) / 2;
    EXPECT_EQ(CountDifferences({left, top, left + kTestScreenWidth, top + kTestScreenHeight}, kBorderStale, c.colour), 0);
    Graphics_Hardware_Terminate();
  }
}

// A window made larger than its picture (not maximised) shows the picture
// at its top left: the area right of and below it is painted.
TEST_F(D3D9WindowBordersTest, AWindowLargerThanThePictureGetsTheRestPainted) {
  Start(false);
  PaintStale();
  ASSERT_EQ(Graphics_D3D9_Present(), 0);
  EXPECT_EQ(CountDifferences({0, 0, kTestScreenWidth, kTestScreenHeight}, kBorderStale, 0x000000), 0);
}

// The borders are painted by the first presents of a layout only; a new
// layout (another picture rectangle) paints them again.
TEST_F(D3D9WindowBordersTest, TheFirstPresentsOfALayoutPaintIt) {
  Start(true);
  const int left = (kBorderClientWidth - kTestScreenWidth) / 2;
  const int top = (kBorderClientHeight - kTestScreenHeight) / 2;
  const win32::RECT centred{left, top, left + kTestScreenWidth, top + kTestScreenHeight};
  for (int present = 1; present <= kWindowBorderPaints; ++present) {
    SCOPED_TRACE(present);
    PaintStale();
    ASSERT_EQ(Graphics_D3D9_Present(), 0);
    EXPECT_EQ(CountDifferences(centred, kBorderStale, 0x000000), 0);
  }
  PaintStale();
  ASSERT_EQ(Graphics_D3D9_Present(), 0);
  EXPECT_EQ(CountDifferences(centred, kBorderStale, kBorderStale), 0);

  g_WindowState.maximised = 0;
  PaintStale();
  ASSERT_EQ(Graphics_D3D9_Present(), 0);
  EXPECT_EQ(CountDifferences({0, 0, kTestScreenWidth, kTestScreenHeight}, kBorderStale, 0x000000), 0);
}

}  // namespace
}  // namespace graphics_test
