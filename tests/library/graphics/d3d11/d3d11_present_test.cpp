// The Direct3D 11 present on the OpenGL device without a window: the sub
// back buffer copied into the swap chain's buffer by each scaling rule
// (pixels against a per-pixel reference of the rule), a maximised window
// that stretches the screen given the rectangle the software path uses,
// and drawing that goes on after a screen-mode change and after the device
// was removed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_PresentRects.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SubBackBuffer.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/screen/screen_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kBufferWidth = 160;
constexpr int kBufferHeight = 120;
constexpr std::uint32_t kPresentBackground = 0x0A141E;

class D3D11PresentPictureTest : public D3D11StartTest {
 protected:
  // A 64 x 48 screen drawn into the sub back buffer, a 160 x 120 swap chain.
  // Started as the front end starts it: the default state draws into
  // render target 0.
  void StartDrawing() {
    Start();
    ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  }
  void StartWithPattern() {
    Graphics_Screen_SetSize(kTestScreenWidth, kTestScreenHeight);
    g_GraphicsScreen.noVSyncWait = 1;
    g_GraphicsScreen.scaleFilter = 1;
    const int background[4] = {0x0A, 0x14, 0x1E, 0xFF};
    for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = background[c];
    Start();
    ASSERT_EQ(Graphics_D3D11_SwapChainWindow_ResizeBuffer(0, kBufferWidth, kBufferHeight), 0);
    ASSERT_EQ(Graphics_D3D11_SubBackBuffer_Setup(), 0);
    WritePattern(g_D3D11Screen.subTexture);
  }
  static Picture Shown() { return ReadBack(Graphics_D3D11_MainSwapChainWindow()->bufferTexture); }
};

// The buffer's pixels as the rule places the screen: inside the
// destination, the source texel under the pixel's centre (nearest point);
// elsewhere the background the buffer was cleared to.
std::uint32_t ExpectedPresented(int x, int y, const win32::RECT& source, const win32::RECT& destination) {
  if (x < destination.left || x >= destination.right || y < destination.top || y >= destination.bottom)
    return kPresentBackground;
  const double u = (x + 0.5 - destination.left) * (source.right - source.left) / (destination.right - destination.left);
  const double v = (y + 0.5 - destination.top) * (source.bottom - source.top) / (destination.bottom - destination.top);
  return PatternRgb(source.left + static_cast<int>(u), source.top + static_cast<int>(v));
}

struct ScalingCase {
  const char* name;
  int windowed;
  double scale;
  int scaleMode;
  int chosenWidth;
  int chosenHeight;
  bool presentArea;
  win32::RECT area;
  win32::RECT source;
  win32::RECT destination;
};

void PrintTo(const ScalingCase& c, std::ostream* os) { *os << c.name; }

const ScalingCase kScalingCases[] = {
    {"windowed at twice the size", 1, 2.0, 0, 0, 0, false, {}, {0, 0, 64, 48}, {0, 0, 128, 96}},
    // 192 x 144 passes the buffer by 32 x 24: the source loses
    // 32 * 64 / 192 = 10 columns and 24 * 48 / 144 = 8 rows.
    {"windowed past the buffer is cut", 1, 3.0, 0, 0, 0, false, {}, {0, 0, 54, 40}, {0, 0, 160, 120}},
    {"windowed with a present area", 1, 2.0, 0, 0, 0, true, {8, 4, 40, 100}, {8, 4, 40, 48}, {0, 0, 128, 96}},
    {"full screen at an integer multiple shows the screen size", 0, 1.0, 1, 0, 0, false, {}, {0, 0, 64, 48},
     {0, 0, 64, 48}},
    // The chosen 192 x 96 mode: the screen as high as the mode, centred.
    {"full screen on the largest mode fits the screen's aspect", 0, 1.0, 2, 192, 96, false, {}, {0, 0, 64, 48},
     {32, 0, 160, 96}},
};

class D3D11ScalingTest : public D3D11PresentPictureTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(D3D11ScalingTest, ShowsTheScreenWhereTheRulePutsIt) {
  const ScalingCase& c = GetParam();
  StartWithPattern();
  g_WindowState.windowMode = c.windowed;
  g_WindowState.scaleX = g_WindowState.scaleY = c.scale;
  g_GraphicsScreen.scaleModeActive = c.scaleMode;
  g_GraphicsScreen.chosenModeWidth = c.chosenWidth;
  g_GraphicsScreen.chosenModeHeight = c.chosenHeight;
  g_GraphicsDeviceCaps.presentAreaSet = c.presentArea ? 1 : 0;
  g_GraphicsDeviceCaps.presentArea = c.area;
  ASSERT_EQ(Graphics_D3D11_Present(), 0);
  g_GraphicsDeviceCaps.presentAreaSet = 0;
  const Picture shown = Shown();
  ASSERT_EQ(shown.width, kBufferWidth);
  ASSERT_EQ(shown.height, kBufferHeight);
  int differing = 0;
  for (int y = 0; y < kBufferHeight; ++y) {
    for (int x = 0; x < kBufferWidth; ++x) {
      const std::uint32_t expected = ExpectedPresented(x, y, c.source, c.destination);
      if (shown.At(x, y) != expected && ++differing <= 5)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown.At(x, y) << " expected " << expected;
    }
  }
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, D3D11ScalingTest, ::testing::ValuesIn(kScalingCases));

// Maximised, a window that stretches the screen (as the player's does)
// shows it scaled by the smaller of (client width - 1) / 640 and (client
// height - 1) / 480, sizes cut toward zero, centred with remainders halved
// toward zero: where the software path shows it.
using D3D11MaximisedPresentTest = GraphicsTest;

TEST_F(D3D11MaximisedPresentTest, TheScreenIsFittedAndCentredWhereTheSoftwarePathShowsIt) {
  struct Case {
    int clientWidth, clientHeight;
    std::vector<int> destination;
  } const cases[] = {
      {1280, 1024, {0, 32, 1279, 991}},
      {1920, 1080, {241, 0, 1679, 1079}},
      {800, 600, {1, 0, 799, 599}},
  };
  Graphics_Screen_SetSize(640, 480);
  WindowState& w = g_WindowState;
  w.windowMode = 1;
  w.stretch = 1;
  w.maximised = 1;
  w.scaleX = w.scaleY = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clientWidth << " x " << c.clientHeight);
    w.maximisedClientRect = w.clientRect = {0, 0, c.clientWidth, c.clientHeight};
    D3D11PresentRects rects{};
    ASSERT_TRUE(Graphics_D3D11_PresentRects(c.clientWidth, c.clientHeight, c.clientWidth, c.clientHeight, &rects));
    EXPECT_EQ(AsList(rects.source), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_EQ(AsList(rects.destination), c.destination);
    EXPECT_EQ(AsList(Graphics_Soft_PlanPresent().destination), c.destination);
  }
}

TEST_F(D3D11PresentPictureTest, AnEmptyPresentAreaShowsNothingAndFails) {
  StartWithPattern();
  g_GraphicsDeviceCaps.presentAreaSet = 1;
  g_GraphicsDeviceCaps.presentArea = {70, 0, 90, 10};
  EXPECT_EQ(Graphics_D3D11_Present(), -1);
  g_GraphicsDeviceCaps.presentAreaSet = 0;
  EXPECT_TRUE(dxgi::RecordOf(Graphics_D3D11_MainSwapChainWindow()->chain).presents.empty());
}

// What is drawn into render target 0 (the sub back buffer, or the swap
// chain's buffer) reaches the buffer the swap chain shows.
void ExpectDrawingShown(std::uint32_t rgb) {
  d3d11::ID3D11RenderTargetView* target = g_D3D11StateCache.targetView[0];
  ASSERT_NE(target, nullptr);
  const float colour[4] = {(rgb >> 16) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
  g_D3D11DeviceContext->ClearRenderTargetView(target, colour);
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  const Picture shown = ReadBack(Graphics_D3D11_MainSwapChainWindow()->bufferTexture);
  ASSERT_FALSE(shown.pixels.empty());
  EXPECT_EQ(shown.At(0, 0), rgb);
  EXPECT_EQ(shown.At(shown.width - 1, shown.height - 1), rgb);
}

TEST_F(D3D11PresentPictureTest, AScreenModeChangeKeepsDrawing) {
  g_GraphicsScreen.noVSyncWait = 1;
  StartDrawing();
  ExpectDrawingShown(0x336699);
  const void* before = g_D3D11Device;
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 80, 60, 32, 0), 0);
  EXPECT_NE(static_cast<const void*>(g_D3D11Device), nullptr);
  const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->bufferDesc.Width, 80u);
  EXPECT_EQ(main->bufferDesc.Height, 60u);
  EXPECT_EQ(g_D3D11Screen.depthWidth, 80);
  ExpectDrawingShown(0xCC8844);
  (void)before;
}

// A removed device fails every present; the game goes on, and the next
// screen-mode change (the re-activation's refresh) makes a device that
// draws again.
TEST_F(D3D11PresentPictureTest, ARemovedDeviceFailsUntilTheNextModeChange) {
  g_GraphicsScreen.noVSyncWait = 1;
  StartDrawing();
  ExpectDrawingShown(0x204060);
  d3d11::SetDeviceRemoved(g_D3D11Device, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(Graphics_Hardware_Present(), -1);
  EXPECT_EQ(Graphics_Hardware_Present(), -1);
  ASSERT_EQ(Graphics_Screen_Refresh(), 0);
  ExpectDrawingShown(0x60A0E0);
}

}  // namespace
}  // namespace graphics_test
