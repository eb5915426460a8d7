// The Direct3D 9 back end's present in a window on a virtual X server:
// what the server shows (xwd's dump) is the back buffer read back, pixel
// for pixel, and the read-back is the pattern filled in, whether it was
// filled into the back buffer or into the sub back buffer the present
// copies from.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "platform/win32/windows/native_window.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/platform/directx/test_window.h"
#include "tests/platform/directx/window_capture.h"
#include "tests/support/scoped_environment.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kBlock = 8;

// The colour of the block holding (x, y): 0x00RRGGBB.
std::uint32_t BlockPatternRgb(int x, int y) {
  const std::uint32_t bx = static_cast<std::uint32_t>(x / kBlock);
  const std::uint32_t by = static_cast<std::uint32_t>(y / kBlock);
  return ((bx * 32u) << 16) | ((by * 40u) << 8) | ((bx + by) % 2 == 0 ? 0xF0u : 0x10u);
}

// The back buffer as 0x00RRGGBB, top row first, read through system memory.
std::vector<std::uint32_t> ReadBackBuffer() {
  std::vector<std::uint32_t> pixels;
  d3d9::IDirect3DSurface9* copy = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(kTestScreenWidth, kTestScreenHeight,
                                                               d3d9::D3DFMT_X8R8G8B8, d3d9::D3DPOOL_SYSTEMMEM,
                                                               &copy, nullptr) != win32::S_OK)
    return pixels;
  d3d9::D3DLOCKED_RECT locked{};
  if (GraphicsApi_IDirect3DDevice9_GetRenderTargetData(g_D3D9BackBuffer, copy) == win32::S_OK &&
      GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
    for (int y = 0; y < kTestScreenHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
      for (int x = 0; x < kTestScreenWidth; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
  }
  GraphicsApi_IUnknown_Release(copy);
  return pixels;
}

class D3D9PresentOnScreenTest : public GraphicsTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }

 private:
  // SDL takes its video driver when video first starts in the process:
  // after the fixture's dummy, before the window.
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "x11"};
};

// The two ways a frame reaches the back buffer: drawn there, or drawn into
// the sub back buffer and copied over by the present.
struct FrameSource {
  const char* name;
  bool subBackBuffer;
};

class D3D9PresentOnScreenCase : public D3D9PresentOnScreenTest,
                                public ::testing::WithParamInterface<FrameSource> {};

TEST_P(D3D9PresentOnScreenCase, TheWindowShowsTheBackBuffer) {
  dxgi_test::TestWindow window("D3D9PresentWindow", kTestScreenWidth, kTestScreenHeight);
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's video is not on X11";
  g_WindowState.mainWindow = window.handle();
  g_WindowState.windowMode = 1;
  g_WindowState.scaleX = g_WindowState.scaleY = 1.0;
  Graphics_Screen_SetSize(kTestScreenWidth, kTestScreenHeight);
  g_GraphicsScreen.noVSyncWait = 1;
  ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();

  d3d9::IDirect3DSurface9* drawnOn = g_D3D9BackBuffer;
  if (GetParam().subBackBuffer) {
    ASSERT_EQ(Graphics_D3D9_SubBackBuffer_Setup(), 0);
    drawnOn = g_D3D9DeviceInfo.subSurface;
  }
  for (int y = 0; y < kTestScreenHeight; y += kBlock) {
    for (int x = 0; x < kTestScreenWidth; x += kBlock) {
      const win32::RECT block{x, y, x + kBlock, y + kBlock};
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(drawnOn, &block, BlockPatternRgb(x, y)), win32::S_OK);
    }
  }
  ASSERT_EQ(Graphics_D3D9_Present(), 0);
  const std::vector<std::uint32_t> readBack = ReadBackBuffer();
  ASSERT_EQ(readBack.size(), static_cast<std::size_t>(kTestScreenWidth * kTestScreenHeight));
  for (int y = 0; y < kTestScreenHeight; ++y)
    for (int x = 0; x < kTestScreenWidth; ++x)
      ASSERT_EQ(readBack[y * kTestScreenWidth + x], BlockPatternRgb(x, y)) << x << "," << y;

  dxgi_test::Capture shown;
  ASSERT_TRUE(dxgi_test::CaptureWindow(win32::NativeWindowOf(window.handle()), &shown));
  ASSERT_EQ(shown.width, kTestScreenWidth);
  ASSERT_EQ(shown.height, kTestScreenHeight);
  int differing = 0;
  for (int y = 0; y < kTestScreenHeight; ++y) {
    for (int x = 0; x < kTestScreenWidth; ++x) {
      if (shown.At(x, y) != readBack[y * kTestScreenWidth + x] && ++differing <= 5)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown.At(x, y) << " read back "
                      << readBack[y * kTestScreenWidth + x];
    }
  }
  EXPECT_EQ(differing, 0);
  Graphics_Hardware_Terminate();
}

INSTANTIATE_TEST_SUITE_P(Frames, D3D9PresentOnScreenCase,
                         ::testing::Values(FrameSource{"DrawnOnTheBackBuffer", false},
                                           FrameSource{"CopiedFromTheSubBackBuffer", true}),
                         [](const ::testing::TestParamInfo<FrameSource>& info) { return info.param.name; });

}  // namespace
}  // namespace graphics_test
