// The Direct3D 9 device on the OpenGL device (llvmpipe, no window) across
// changes: a full-screen start at each colour depth, a lost device that
// the activation of the window replaces by a new one that draws, a
// screen-mode change, and the vertical-blank wait after the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/windows/gdi.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"
#include "tests/support/fake_clock.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D9DeviceChangeTest : public GraphicsTest {
 protected:
  D3D9DeviceChangeTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }
  ~D3D9DeviceChangeTest() override { ddraw::SetVerticalBlankRate(0); }

  // The platform clock in nanoseconds, as the blanks are placed on it.
  static std::int64_t NowNanoseconds() {
    win32::LARGE_INTEGER ticks{};
    win32::QueryPerformanceCounter(&ticks);
    return ticks.QuadPart * 100;
  }

  void Start() {
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
  }

  static d3d9::D3DSURFACE_DESC DescOf(d3d9::IDirect3DSurface9* surface) {
    d3d9::D3DSURFACE_DESC desc{};
    EXPECT_EQ(GraphicsApi_IDirect3DSurface9_GetDesc(surface, &desc), win32::S_OK);
    return desc;
  }

  // Clears the back buffer to `colour` and reads its pixel (1, 1) back
  // through system memory: whether the device draws.
  static std::uint32_t ClearAndReadBack(std::uint32_t colour) {
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, g_D3D9BackBuffer), win32::S_OK);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, colour, 1.0f, 0), win32::S_OK);
    const d3d9::D3DSURFACE_DESC desc = DescOf(g_D3D9BackBuffer);
    d3d9::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                       d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr),
              win32::S_OK);
    if (copy == nullptr) return 0;
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(g_D3D9BackBuffer, copy), win32::S_OK);
    d3d9::D3DLOCKED_RECT locked{};
    std::uint32_t pixel = 0;
    if (GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
      const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + locked.Pitch;
      pixel = reinterpret_cast<const std::uint32_t*>(row)[1];
      GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
    }
    GraphicsApi_IUnknown_Release(copy);
    return pixel & 0xFFFFFFu;
  }
};

TEST_F(D3D9DeviceChangeTest, ALostDeviceIsReplacedWhenTheWindowIsActivatedAndDrawsAgain) {
  Start();
  ASSERT_EQ(ClearAndReadBack(0x00204080u), 0x204080u);
  d3d9::ClearDeviceLifeLog();
  d3d9::SetDeviceLost(g_D3D9Device, true);
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_TestCooperativeLevel(), 1);
  // A lost device draws nothing and its present fails.
  EXPECT_EQ(Graphics_D3D9_Present(), -1);

  ASSERT_EQ(Graphics_D3D9_OnActivate(), 0);
  ASSERT_NE(g_D3D9Device, nullptr);
  EXPECT_EQ(GraphicsApi_IDirect3DDevice9_TestCooperativeLevel(), 0);
  // Everything of the old device goes first (the Z buffer, then the
  // device); the new device is made, not reset, and gets its Z buffer.
  const std::vector<std::string> life = d3d9::DeviceLifeLog();
  const auto at = [&life](const std::string& step) {
    return std::find(life.begin(), life.end(), step) - life.begin();
  };
  ASSERT_LT(at("ReleaseDevice"), static_cast<long>(life.size()));
  EXPECT_LT(at("ReleaseSurface"), at("ReleaseDevice"));
  EXPECT_LT(at("ReleaseDevice"), at("CreateDevice"));
  EXPECT_LT(at("CreateDevice"), at("CreateDepthStencilSurface"));
  EXPECT_EQ(std::count(life.begin(), life.end(), std::string("Reset")), 0);
  EXPECT_EQ(ClearAndReadBack(0x00C0A060u), 0xC0A060u);
  EXPECT_EQ(Graphics_D3D9_Present(), 0);
}

TEST_F(D3D9DeviceChangeTest, AScreenModeChangeMakesTheDeviceAndZBufferOfTheNewSize) {
  Start();
  d3d9::ClearDeviceLifeLog();
  // The back end's part of the front end's mode change.
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 800, 600, 32, 0), 0);
  const std::vector<std::string> life = d3d9::DeviceLifeLog();
  EXPECT_EQ(std::count(life.begin(), life.end(), std::string("ReleaseDevice")), 1);
  EXPECT_EQ(std::count(life.begin(), life.end(), std::string("CreateDevice")), 1);
  ASSERT_NE(g_D3D9Device, nullptr);
  const d3d9::D3DSURFACE_DESC back = DescOf(g_D3D9BackBuffer);
  EXPECT_EQ(back.Width, 800u);
  EXPECT_EQ(back.Height, 600u);
  // The Z buffer's sides are the powers of two that hold the screen.
  EXPECT_EQ(g_D3D9DeviceInfo.depthWidth, 1024);
  EXPECT_EQ(g_D3D9DeviceInfo.depthHeight, 1024);
  const d3d9::D3DSURFACE_DESC depth = DescOf(g_D3D9DeviceInfo.depthSurface);
  EXPECT_EQ(depth.Width, 1024u);
  EXPECT_EQ(depth.Format, d3d9::D3DFMT_D16);
  EXPECT_EQ(ClearAndReadBack(0x00102030u), 0x102030u);
}

// The shaders belong to the device: taken off and released with the old
// one, made again for the new one from the package, which stays expanded.
TEST_F(D3D9DeviceChangeTest, AScreenModeChangeMakesTheShadersAgainForTheNewDevice) {
  Start();
  ASSERT_EQ(g_D3D9ProgrammableShadersInUse, 1);
  ASSERT_EQ(Graphics_Hardware_ChangeScreenMode(1, 800, 600, 32, 0), 0);
  EXPECT_EQ(CountInLog("プログラマブルシェーダーを使用します\n"), 2);
  EXPECT_EQ(g_D3D9ProgrammableShadersInUse, 1);
  EXPECT_NE(g_D3D9StandardShaders.base2DVertex, nullptr);
  EXPECT_NE(g_D3D9StandardShaders.declarations[11], nullptr);
  EXPECT_NE(Graphics_D3D9_UntexturedPixelShader(0, 0), nullptr);
}

TEST_F(D3D9DeviceChangeTest, ANewDeviceStartsFromACleanPipeline) {
  Start();
  Graphics_D3D9_ReleaseDeviceObjects();
  Graphics_D3D9_Terminate();
  // What the old device was drawing with.
  g_D3D9StateCache.fvf = 0x144;
  g_D3D9StateCache.vertexStride = 28;
  g_D3D9DrawSettingChanged = 0;
  ASSERT_EQ(Graphics_D3D9_Initialize(), 0);
  EXPECT_EQ(g_D3D9StateCache.fvf, 0u);
  EXPECT_EQ(g_D3D9StateCache.vertexStride, 0);
  EXPECT_EQ(g_D3D9DrawSettingChanged, 1);
}

// A full-screen start at each colour depth on the dummy display, whose
// only mode is 1024 x 768 at 32 bits (a 16-bit screen is shown on it): the
// back buffer takes the mode's format, the entries that follow the
// screen's depth take the screen's.
struct DepthCase {
  const char* name;
  int colorBits;
  int backBufferFormat;
  // Entries 0, 2, 4 (the screen's colour, with alpha, alpha test) and 49, 50 (the mask's).
  std::vector<int> followingEntries;
};

const DepthCase kDepthCases[] = {
    {"32 bits", 32, d3d9::D3DFMT_X8R8G8B8, {22, 21, 21, 22, 21}},
    // Entry 49 is the drawable 16-bit format: R5G6B5, as the OpenGL device
    // has no X1R5G5B5 of the back buffer's family.
    {"16 bits", 16, d3d9::D3DFMT_X8R8G8B8, {23, 26, 25, 23, 25}},
};

TEST_F(D3D9DeviceChangeTest, AFullScreenStartFollowsTheColourDepth) {
  for (const DepthCase& c : kDepthCases) {
    SCOPED_TRACE(c.name);
    g_WindowState.windowMode = 0;
    ASSERT_EQ(Graphics_Screen_SetMode(640, 480, c.colorBits, 0), 0);
    Start();
    EXPECT_EQ(Graphics_Screen_GetColorBits(), c.colorBits);
    EXPECT_EQ(g_D3D9DeviceInfo.backBufferFormat, c.backBufferFormat);
    const int* table = g_D3D9TextureFormatTable;
    EXPECT_EQ((std::vector<int>{table[0], table[2], table[4], table[49], table[50]}), c.followingEntries);
    ExpectLinesInOrder({"画面解像度を 1024 x 768  リフレッシュレートを 60Hz に変更します\n"});
    const win32::RECT monitor = g_GraphicsDeviceCaps.fullScreenDisplayRect;
    EXPECT_EQ((std::vector<int>{monitor.left, monitor.top, monitor.right, monitor.bottom}),
              (std::vector<int>{0, 0, 1024, 768}));
    Graphics_Terminate();
    Graphics_Hardware_Terminate();
    ResetGraphics();
    g_SystemWin.started = 0;
    Log_ClearMemoryText();
  }
}

// The vertical-blank wait after a start, on a clock that moves only as the
// code sleeps (blanks at 50 Hz, which whole milliseconds reach exactly):
// the start measured the period, and each of 60 waits sleeps until 3 ms
// before the next blank, blocks, and ends on that blank, none missed.
TEST_F(D3D9DeviceChangeTest, TheVerticalBlankWaitKeepsTheMeasuredRefreshPeriod) {
  test_support::FakeClock clock;
  ddraw::SetVerticalBlankRate(50);
  Start();
  EXPECT_EQ(GraphicsApi_DirectDraw_RefreshPeriod(), 20'000);
  GraphicsApi_DirectDraw_WaitVSync();
  std::int64_t blank = NowNanoseconds();
  EXPECT_EQ(blank % 20'000'000, 0);
  constexpr int kWaits = 60;
  for (int i = 0; i < kWaits; ++i) {
    SCOPED_TRACE(i);
    const std::int64_t sleptBefore = clock.SleptMilliseconds();
    GraphicsApi_DirectDraw_WaitVSync();
    const std::int64_t now = NowNanoseconds();
    EXPECT_EQ(now - blank, 20'000'000);
    EXPECT_EQ(clock.SleptMilliseconds() - sleptBefore, 20);
    blank = now;
  }
}

// The same on the real clock at the display's rate, checking only what a
// busy machine cannot change: every wait ends at a blank after its call,
// so no two end within one refresh period of the display.
TEST_F(D3D9DeviceChangeTest, EveryVerticalBlankWaitOnTheRealClockEndsInALaterRefresh) {
  Start();
  win32::HDC screen = win32::GetDC(nullptr);
  const int rate = win32::GetDeviceCaps(screen, win32::VREFRESH);
  win32::ReleaseDC(nullptr, screen);
  ASSERT_GT(rate, 0);
  const std::int64_t period = 1'000'000'000 / rate;
  GraphicsApi_DirectDraw_WaitVSync();
  const std::int64_t first = NowNanoseconds();
  std::int64_t refresh = first / period;
  constexpr int kWaits = 20;
  for (int i = 0; i < kWaits; ++i) {
    GraphicsApi_DirectDraw_WaitVSync();
    const std::int64_t next = NowNanoseconds() / period;
    EXPECT_GT(next, refresh) << i;
    refresh = next;
  }
  EXPECT_GE(NowNanoseconds() - first, (kWaits - 1) * period);
}

}  // namespace
}  // namespace graphics_test
