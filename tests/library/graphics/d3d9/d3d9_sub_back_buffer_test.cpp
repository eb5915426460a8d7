// The Direct3D 9 sub back buffer on the OpenGL device (llvmpipe, no
// window): when the present makes it, what it carries over from the back
// buffer, and its copy onto the back buffer, scaled into the screen's
// place, compared pixel by pixel against a nearest-point scaling written
// from the rectangles.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// A colour of its own for every pixel: 0x00RRGGBB.
std::uint32_t PixelRgb(int x, int y) {
  return (static_cast<std::uint32_t>(x * 4 + 3) << 16) | (static_cast<std::uint32_t>(y * 5 + 7) << 8) |
         ((x + y) % 2 == 0 ? 0xF0u : 0x10u);
}

struct BackBufferPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// A render-target surface as 0x00RRGGBB, top row first.
BackBufferPixels Read(d3d9::IDirect3DSurface9* surface) {
  BackBufferPixels pixels;
  d3d9::D3DSURFACE_DESC desc{};
  if (GraphicsApi_IDirect3DSurface9_GetDesc(surface, &desc) != win32::S_OK) return pixels;
  d3d9::IDirect3DSurface9* copy = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
          desc.Width, desc.Height, desc.Format, d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) != win32::S_OK)
    return pixels;
  d3d9::D3DLOCKED_RECT locked{};
  if (GraphicsApi_IDirect3DDevice9_GetRenderTargetData(surface, copy) == win32::S_OK &&
      GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
    pixels.width = static_cast<int>(desc.Width);
    pixels.height = static_cast<int>(desc.Height);
    for (int y = 0; y < pixels.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch);
      for (int x = 0; x < pixels.width; ++x) pixels.rgb.push_back(row[x] & 0xFFFFFFu);
    }
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
  }
  GraphicsApi_IUnknown_Release(copy);
  return pixels;
}

void FillWithPattern(d3d9::IDirect3DSurface9* surface, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const win32::RECT pixel{x, y, x + 1, y + 1};
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(surface, &pixel, PixelRgb(x, y)), win32::S_OK);
    }
  }
}

// BackBufferPixels of `shown` inside `area` that differ from `expected(x, y)`; the
// first few are reported unless differences are what the caller wants.
template <typename Expected>
int CountDifferences(const BackBufferPixels& shown, const win32::RECT& area, Expected expected,
                     bool report = true) {
  int differing = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (shown.At(x, y) != expected(x, y) && ++differing <= 5 && report)
        ADD_FAILURE() << "at " << x << "," << y << std::hex << " shown " << shown.At(x, y) << " expected "
                      << expected(x, y);
    }
  }
  return differing;
}

class D3D9SubBackBufferTest : public GraphicsTest {
 protected:
  D3D9SubBackBufferTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    savedCaps_ = g_GraphicsDeviceCaps;
  }
  ~D3D9SubBackBufferTest() override { g_GraphicsDeviceCaps = savedCaps_; }

  // A started device for a `width` x `height` screen, windowed or not.
  // A full-screen start makes its sub back buffer; the cases that look at
  // how one is made start from a device drawing into its back buffer
  // (`withStartsOwn` false), as after a switch from a window.
  void Start(int width, int height, bool windowed, bool withStartsOwn = false) {
    g_WindowState.windowMode = windowed ? 1 : 0;
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = 32;
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    if (withStartsOwn || g_D3D9DeviceInfo.subSurface == nullptr) return;
    g_D3D9StateForceSet = 1;
    Graphics_D3D9_StateCache_SetRenderTarget(g_D3D9BackBuffer, 0);
    g_D3D9StateForceSet = 0;
    Graphics_D3D9_SubBackBuffer_Release();
  }

  // Back to no graphics, so that the next case starts a device of its own.
  void End() {
    Graphics_Terminate();
    Graphics_Hardware_Terminate();
    ResetGraphics();
    g_SystemWin.started = 0;
    g_GraphicsDeviceCaps = savedCaps_;
    d3d9::SetCapsProfile(d3d9::CapsProfile::Current);
  }

  // The screen shown twice as large from the display's top left corner.
  static win32::RECT MapTwiceAsLarge(int width, int height) {
    g_GraphicsScreen.scaleModeActive = kScaleModeLargestMode;
    g_GraphicsScreen.chosenModeWidth = width * 2;
    g_GraphicsScreen.chosenModeHeight = height * 2;
    return {0, 0, width * 2, height * 2};
  }

 private:
  GraphicsDeviceCaps savedCaps_;
};

// Where the present makes a sub back buffer: full screen, unless scale
// mode 1 asks for none; never in a window.
TEST_F(D3D9SubBackBufferTest, ThePresentMakesOneOnlyInFullScreenWhereTheScaleModeWantsIt) {
  struct Case {
    const char* name;
    bool windowed;
    int scaleMode;
    int presentAreaSet;
    bool made;
  } cases[] = {
      {"windowed", true, kScaleModeDisplayResolution, 0, false},
      {"full screen, display resolution", false, kScaleModeDisplayResolution, 0, true},
      {"full screen, largest mode", false, kScaleModeLargestMode, 0, true},
      {"full screen, integer multiple", false, kScaleModeIntegerMultiple, 0, false},
      {"full screen, integer multiple with a present area", false, kScaleModeIntegerMultiple, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(64, 48, c.windowed);
    ASSERT_EQ(g_D3D9DeviceInfo.subSurface, nullptr);
    g_GraphicsScreen.scaleModeActive = c.scaleMode;
    g_GraphicsScreen.chosenModeWidth = 128;
    g_GraphicsScreen.chosenModeHeight = 96;
    g_GraphicsDeviceCaps.presentAreaSet = c.presentAreaSet;
    EXPECT_EQ(Graphics_D3D9_Present(), 0);
    EXPECT_EQ(g_D3D9DeviceInfo.subSurface != nullptr, c.made);
    if (c.made) {
      // Drawing goes there from now on.
      EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9DeviceInfo.subSurface);
      EXPECT_EQ(g_D3D9DeviceInfo.subWidth, 64);
      EXPECT_EQ(g_D3D9DeviceInfo.subHeight, 48);
    }
    End();
  }
}

// A full-screen start with shaders draws into a sub back buffer of the
// screen's size from the first frame on, also after the default state and
// the re-sent state; a window, or a card without shaders, makes none.
TEST_F(D3D9SubBackBufferTest, AFullScreenStartWithShadersMakesItAtOnce) {
  struct Case {
    const char* name;
    bool windowed;
    bool shaders;
    bool made;
  } const cases[] = {
      {"windowed", true, true, false},
      {"full screen", false, true, true},
      {"full screen without shaders", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.shaders) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
    Start(40, 30, c.windowed, true);
    ASSERT_EQ(g_D3D9DeviceInfo.subSurface != nullptr, c.made);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(Graphics_D3D9_FinishStart(), 0);
    if (c.made) {
      EXPECT_EQ(g_D3D9DeviceInfo.subWidth, 40);
      EXPECT_EQ(g_D3D9DeviceInfo.subHeight, 30);
      EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9DeviceInfo.subSurface);
      // A clear of render target 0 lands in the sub back buffer.
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0),
                win32::S_OK);
      const BackBufferPixels sub = Read(g_D3D9DeviceInfo.subSurface);
      ASSERT_EQ(sub.width, 40);
      EXPECT_EQ(CountDifferences(sub, {0, 0, 40, 30}, [](int, int) { return 0x00FF00u; }), 0);
      const BackBufferPixels back = Read(g_D3D9BackBuffer);
      EXPECT_EQ(CountDifferences(back, {0, 0, back.width, back.height}, [](int, int) { return 0u; }), 0);
    } else {
      EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9BackBuffer);
    }
    End();
  }
}

// What the back buffer showed moves into the new sub back buffer (the
// whole surface into the whole surface: the full-screen back buffer has
// the display's size, so it shrinks), the back buffer turns black, and the
// viewport covers the sub back buffer.
TEST_F(D3D9SubBackBufferTest, TheSetUpCarriesTheBackBufferOverAndBlacksItOut) {
  Start(64, 48, false);
  const BackBufferPixels before = Read(g_D3D9BackBuffer);
  ASSERT_EQ(before.width % 64, 0);
  ASSERT_EQ(before.height % 48, 0);
  // One block of the back buffer for each pixel of the sub back buffer.
  const int blockWidth = before.width / 64;
  const int blockHeight = before.height / 48;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const win32::RECT block{x * blockWidth, y * blockHeight, (x + 1) * blockWidth, (y + 1) * blockHeight};
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(g_D3D9BackBuffer, &block, PixelRgb(x, y)),
                win32::S_OK);
    }
  }
  ASSERT_EQ(Graphics_D3D9_SubBackBuffer_Setup(), 0);
  ASSERT_NE(g_D3D9DeviceInfo.subTexture, nullptr);
  const BackBufferPixels sub = Read(g_D3D9DeviceInfo.subSurface);
  ASSERT_EQ(sub.width, 64);
  EXPECT_EQ(CountDifferences(sub, {0, 0, 64, 48}, PixelRgb), 0);
  const BackBufferPixels back = Read(g_D3D9BackBuffer);
  EXPECT_EQ(CountDifferences(back, {0, 0, back.width, back.height}, [](int, int) { return 0u; }), 0);
  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9DeviceInfo.subSurface);
  EXPECT_EQ(g_D3D9StateCache.viewport.Width, 64u);
  EXPECT_EQ(g_D3D9StateCache.viewport.Height, 48u);
  // A second call keeps the buffer it has: it neither frees nor makes one.
  d3d9::IDirect3DSurface9* const made = g_D3D9DeviceInfo.subSurface;
  d3d9::ClearDeviceLifeLog();
  EXPECT_EQ(Graphics_D3D9_SubBackBuffer_Setup(), 0);
  EXPECT_EQ(d3d9::DeviceLifeLog(), std::vector<std::string>{});
  EXPECT_EQ(g_D3D9DeviceInfo.subSurface, made);
}

// The texture's copy is a quad: with scale filter 1 each back-buffer pixel
// takes the sub back buffer's pixel under its centre. The drawing state
// the copy changed is put back.
TEST_F(D3D9SubBackBufferTest, TheTextureCopyScalesIntoTheScreensPlaceByNearestPoint) {
  constexpr int kWidth = 32;
  constexpr int kHeight = 24;
  Start(kWidth, kHeight, false);
  ASSERT_EQ(Graphics_D3D9_SubBackBuffer_Setup(), 0);
  ASSERT_NE(g_D3D9DeviceInfo.subTexture, nullptr);
  FillWithPattern(g_D3D9DeviceInfo.subSurface, kWidth, kHeight);
  const win32::RECT mapped = MapTwiceAsLarge(kWidth, kHeight);
  g_GraphicsScreen.scaleFilter = 1;
  const d3d9::D3DVIEWPORT9 viewport = g_D3D9StateCache.viewport;

  const win32::RECT source{0, 0, kWidth, kHeight};
  ASSERT_EQ(Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(&source), 0);
  EXPECT_EQ(g_GraphicsScreen.mapping.right, mapped.right);
  EXPECT_EQ(g_GraphicsScreen.mapping.bottom, mapped.bottom);
  const BackBufferPixels back = Read(g_D3D9BackBuffer);
  ASSERT_GE(back.width, mapped.right + 8);
  const auto scaled = [&](int x, int y) {
    const int width = mapped.right - mapped.left;
    const int height = mapped.bottom - mapped.top;
    if (x < mapped.left || x >= mapped.right || y < mapped.top || y >= mapped.bottom) return 0u;
    // The source pixel under the centre of (x, y).
    const int sx = static_cast<int>((x - mapped.left + 0.5) * kWidth / width);
    const int sy = static_cast<int>((y - mapped.top + 0.5) * kHeight / height);
    return PixelRgb(sx, sy);
  };
  // The picture and a black margin around it.
  EXPECT_EQ(CountDifferences(back, {0, 0, mapped.right + 8, mapped.bottom + 8}, scaled), 0);

  EXPECT_EQ(g_D3D9StateCache.renderTargets[0], g_D3D9DeviceInfo.subSurface);
  EXPECT_EQ(g_D3D9StateCache.viewport.Width, viewport.Width);
  EXPECT_EQ(g_D3D9StateCache.viewport.Height, viewport.Height);
  EXPECT_EQ(g_D3D9SceneBegun, 0);
}

// A sub back buffer that is a plain surface is copied by StretchRect:
// nearest point for scale filter 1 and on a device that cannot stretch
// linearly, linear otherwise (then a one-pixel checkerboard blends).
TEST_F(D3D9SubBackBufferTest, TheSurfaceCopyFiltersByScaleFilterAndTheDevicesStretchCaps) {
  constexpr int kWidth = 16;
  constexpr int kHeight = 12;
  struct Case {
    const char* name;
    d3d9::CapsProfile profile;
    int scaleFilter;
    bool nearest;
  } cases[] = {
      {"scale filter 1", d3d9::CapsProfile::Current, 1, true},
      {"no linear stretch on the device", d3d9::CapsProfile::FixedFunctionOnly, 0, true},
      {"linear", d3d9::CapsProfile::Current, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d3d9::SetCapsProfile(c.profile);
    Start(kWidth, kHeight, false);
    D3D9DeviceInfo& info = g_D3D9DeviceInfo;
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, info.backBufferFormat,
                                                              d3d9::D3DMULTISAMPLE_NONE, 0, 0,
                                                              &info.subSurface, nullptr),
              win32::S_OK);
    info.subTexture = nullptr;
    info.subWidth = kWidth;
    info.subHeight = kHeight;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const win32::RECT pixel{x, y, x + 1, y + 1};
        ASSERT_EQ(GraphicsApi_IDirect3DDevice9_ColorFill(info.subSurface, &pixel,
                                                         (x + y) % 2 == 0 ? 0xFFFFFFu : 0x000000u),
                  win32::S_OK);
      }
    }
    const win32::RECT mapped = MapTwiceAsLarge(kWidth, kHeight);
    g_GraphicsScreen.scaleFilter = c.scaleFilter;
    const win32::RECT source{0, 0, kWidth, kHeight};
    ASSERT_EQ(Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(&source), 0);
    const BackBufferPixels back = Read(g_D3D9BackBuffer);
    const int differing = CountDifferences(
        back, {2, 2, mapped.right - 2, mapped.bottom - 2},
        [](int x, int y) { return (x / 2 + y / 2) % 2 == 0 ? 0xFFFFFFu : 0x000000u; }, c.nearest);
    if (c.nearest) {
      EXPECT_EQ(differing, 0);
    } else {
      EXPECT_GT(differing, 0);
    }
    End();
  }
}

// A StretchRect the device refuses: -1 and the log line.
TEST_F(D3D9SubBackBufferTest, AFailedSurfaceCopyIsLogged) {
  Start(16, 12, false);
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(
                16, 12, info.backBufferFormat, d3d9::D3DMULTISAMPLE_NONE, 0, 0, &info.subSurface, nullptr),
            win32::S_OK);
  info.subWidth = 16;
  info.subHeight = 12;
  MapTwiceAsLarge(16, 12);
  const win32::RECT outside{0, 0, 64, 64};
  EXPECT_EQ(Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(&outside), -1);
  EXPECT_TRUE(LogHas(u"Direct3DDevice9 StretchRect 失敗 箇所３ 戻り値 0x"));
}

}  // namespace
}  // namespace graphics_test
