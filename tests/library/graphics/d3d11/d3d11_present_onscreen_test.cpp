// The Direct3D 11 back end's present in a window on a virtual X server:
// what the server shows (xwd's dump) is the swap chain's buffer read back,
// pixel for pixel, before and after the window was resized by its user;
// after the resize the screen keeps its place and size, drawn through the
// sub back buffer, with the background around it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/window.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/platform/directx/test_window.h"
#include "tests/platform/directx/window_capture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr std::uint32_t kBackground = 0x0A141E;

class D3D11PresentOnScreenTest : public D3D11StartTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
  }

  // The window as the X server shows it against the buffer's read-back.
  static void ExpectShownAsReadBack(SDL_Window* window, const Picture& readBack) {
    dxgi_test::Capture shown;
    ASSERT_TRUE(dxgi_test::CaptureWindow(window, &shown));
    ASSERT_EQ(shown.width, readBack.width);
    ASSERT_EQ(shown.height, readBack.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (shown.At(x, y) != readBack.At(x, y) && ++differing <= 5)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown.At(x, y) << " read back "
                        << readBack.At(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }

 private:
  // SDL takes its video driver when video first starts in the process:
  // after the fixture's dummy, before the window.
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(D3D11PresentOnScreenTest, TheWindowShowsTheBufferBeforeAndAfterAResize) {
  dxgi_test::TestWindow window("D3D11PresentWindow", kTestScreenWidth, kTestScreenHeight);
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's video is not on X11";
  g_WindowState.mainWindow = window.handle();
  g_WindowState.windowMode = 1;
  g_WindowState.scaleX = g_WindowState.scaleY = 1.0;
  Graphics_Screen_SetSize(kTestScreenWidth, kTestScreenHeight);
  g_GraphicsScreen.noVSyncWait = 1;
  g_GraphicsScreen.scaleFilter = 1;
  const int background[4] = {0x0A, 0x14, 0x1E, 0xFF};
  for (int c = 0; c < 4; ++c) g_GraphicsScreen.clearColor[c] = background[c];
  Start();
  SDL_Window* native = win32::NativeWindowOf(window.handle());

  // Same size: the screen is drawn straight into the swap chain's buffer.
  WritePattern(Graphics_D3D11_MainSwapChainWindow()->bufferTexture);
  ASSERT_EQ(Graphics_D3D11_Present(), 0);
  const Picture before = ReadBack(Graphics_D3D11_MainSwapChainWindow()->bufferTexture);
  ASSERT_EQ(before.width, kTestScreenWidth);
  for (int y = 0; y < kTestScreenHeight; ++y) {
    for (int x = 0; x < kTestScreenWidth; ++x) ASSERT_EQ(before.At(x, y), PatternRgb(x, y)) << x << "," << y;
  }
  ExpectShownAsReadBack(native, before);

  // The user makes the window larger: the next present gives the swap chain
  // buffers of the new size and shows the screen, carried over into the sub
  // back buffer, at its place.
  ASSERT_TRUE(win32::SetWindowPos(window.handle(), nullptr, 0, 0, 96, 72, 0));
  ASSERT_EQ(Graphics_D3D11_Present(), 0);
  EXPECT_NE(g_D3D11Screen.subTexture, nullptr);
  const Picture after = ReadBack(Graphics_D3D11_MainSwapChainWindow()->bufferTexture);
  ASSERT_EQ(after.width, 96);
  ASSERT_EQ(after.height, 72);
  for (int y = 0; y < 72; ++y) {
    for (int x = 0; x < 96; ++x) {
      const std::uint32_t expected =
          x < kTestScreenWidth && y < kTestScreenHeight ? PatternRgb(x, y) : kBackground;
      ASSERT_EQ(after.At(x, y), expected) << x << "," << y;
    }
  }
  ExpectShownAsReadBack(native, after);
  Graphics_Hardware_Terminate();
}

}  // namespace
}  // namespace graphics_test
