// A pattern drawn through the Direct3D 9 stand-in into its back buffer and
// presented in an SDL window on a virtual X server: what the server shows
// must be the pattern where Direct3D 9 places it, pixel for pixel.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/native_window.h"
#include "tests/platform/directx/test_window.h"
#include "tests/platform/directx/window_capture.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace d3d9;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kLeft = 9;
constexpr int kTop = 5;
constexpr int kSide = 16;
constexpr std::uint32_t kBackground = 0x00204060u;

// With x and y from 0 to 15, red runs from 7 to 232, green from 30 to 225 and blue from 10 to 220,
// so no channel carries into the next and the top byte stays 0. No texel equals kBackground, whose
// red of 32 is not 15x + 7 for a whole x, so a shifted or missing quad shows up as differing
// pixels.
std::uint32_t TexelRgb(int x, int y) {
  return static_cast<std::uint32_t>((x * 15 + 7) << 16 | (y * 13 + 30) << 8 | ((x + y) * 7 + 10));
}

// The back end's placement: corners at -0.5 put texel (x, y) on pixel
// (kLeft + x, kTop + y).
std::uint32_t ExpectedRgb(int x, int y) {
  // Pixel (9, 5) gives texel (0, 0), 0x071E0A; pixel (24, 20) gives texel (15, 15), 0xE8E1DC;
  // column 25 is background again.
  const int tx = x - kLeft;
  const int ty = y - kTop;
  if (tx < 0 || ty < 0 || tx >= kSide || ty >= kSide) return kBackground;
  return TexelRgb(tx, ty);
}

// The field order is the one D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 prescribes, and
// sizeof(Vertex) is passed as the stride, so a change here must go with the SetFVF call.
struct Vertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

class D3D9PresentOnScreenTest : public ::testing::Test {
 protected:
  D3D9PresentOnScreenTest() {
    // driver_ is constructed before this body runs, so SDL_VIDEODRIVER already says x11 when the
    // display call below is made.
    if (std::getenv("DISPLAY") == nullptr) return;
    win32::DEVMODEA ignored{};
    win32::EnumDisplaySettingsA(nullptr, 0, &ignored);
  }
  // Undoes the test's SetAvailable, also when an assertion ends the test early.
  ~D3D9PresentOnScreenTest() override { directx::RestoreAvailability(); }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's video is not on X11";
  }

 private:
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(D3D9PresentOnScreenTest, TheWindowShowsTheBackBufferAndALostDeviceShowsNothing) {
  directx::SetAvailable(directx::Interface::Direct3D9, true);
  dxgi_test::TestWindow window("D3D9Window", kWidth, kHeight);
  IDirect3D9* object = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(object, nullptr);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;  // the size: the window's client area
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.hDeviceWindow = window.handle();
  parameters.Windowed = 1;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(object->CreateDevice(0, D3DDEVTYPE_HAL, window.handle(), 0, &parameters, &device), 0)
      << LastDeviceFailure();
  EXPECT_EQ(parameters.BackBufferWidth, 0u);  // the caller's record is left as given
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), 0);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::uint32_t texel = TexelRgb(x, y);
      // Rows are Pitch bytes apart, which may be more than the 64 bytes of 16 texels, so the row
      // offset must not be worked out from kSide.
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
    }
  }
  texture->UnlockRect(0);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1, 0);
  device->SetTexture(0, texture);
  // Point sampling takes one texel unmixed, which the exact comparison below needs.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  const float l = kLeft - 0.5f;
  const float t = kTop - 0.5f;
  // The quad spans 8.5 to 24.5 across, so pixel 9 gets u = 0.5 / 16, the centre of texel 0. White
  // diffuse leaves the texel unchanged under the device's default modulate stage.
  const Vertex strip[] = {{l, t, 0, 1, ~0u, 0, 0},
                          {l + kSide, t, 0, 1, ~0u, 1, 0},
                          {l, t + kSide, 0, 1, ~0u, 0, 1},
                          {l + kSide, t + kSide, 0, 1, ~0u, 1, 1}};
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  ASSERT_EQ(device->BeginScene(), 0);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), 0);
  ASSERT_EQ(device->EndScene(), 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), 0);

  dxgi_test::Capture shown;
  ASSERT_TRUE(dxgi_test::CaptureWindow(win32::NativeWindowOf(window.handle()), &shown));
  // The loops below index the capture by kWidth and kHeight, so a wrong size must stop the test
  // here.
  ASSERT_EQ(shown.width, kWidth);
  ASSERT_EQ(shown.height, kHeight);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The count rises for each wrong pixel, but only the first five are printed.
      if (shown.At(x, y) != ExpectedRgb(x, y) && ++differing <= 5)
        ADD_FAILURE() << "shown " << std::hex << shown.At(x, y) << " expected " << ExpectedRgb(x, y) << " at "
                      << std::dec << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 0);

  // Set only after the pixels have been compared, since Present is expected to fail from here on.
  SetDeviceLost(device, true);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  texture->Release();
  device->Release();
  object->Release();
}

}  // namespace
