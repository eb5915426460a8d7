// The game window and the device's context on a real (virtual) X display:
// windows are OpenGL-capable exactly while Direct3D 11 is on, the SDL
// context presents into such windows only, and the software path still
// shows what it draws in an OpenGL-capable window (a run that chose the
// hardware path and fell back).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/gdi/types.h"
#include "platform/opengl/sdl_context.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/window_paint.h"
#include "tests/platform/directx/test_window.h"
#include "tests/platform/directx/window_capture.h"
#include "tests/support/scoped_environment.h"

namespace {

class OnScreenTest : public ::testing::Test {
 protected:
  OnScreenTest() {
    if (std::getenv("DISPLAY") == nullptr) return;
    // SDL's video starts once per process: on X11, before anything asks.
    win32::DEVMODEA ignored{};
    win32::EnumDisplaySettingsA(nullptr, 0, &ignored);
  }
  ~OnScreenTest() override { directx::RestoreAvailability(); }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run through xvfb-run";
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's video is not on X11";
  }

 private:
  test_support::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(OnScreenTest, TheContextPresentsOnlyIntoWindowsMadeWhileDirect3D11IsOn) {
  std::string whyNot;
  const std::shared_ptr<opengl::Context> context = opengl::CreateSdlContext(&whyNot);
  ASSERT_NE(context, nullptr) << whyNot;
  EXPECT_FALSE(context->Renderer().empty());
  EXPECT_TRUE(context->MakeCurrent());

  directx::SetAvailable(directx::Interface::Direct3D11, false);
  dxgi_test::TestWindow software("SoftwareWindow", 64, 48);
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  dxgi_test::TestWindow hardware("HardwareWindow", 64, 48);
  EXPECT_FALSE(win32::IsOpenGlWindow(software.handle()));
  EXPECT_TRUE(win32::IsOpenGlWindow(hardware.handle()));
  EXPECT_FALSE(context->MakeCurrentOn(win32::NativeWindowOf(software.handle())));
  EXPECT_TRUE(context->MakeCurrentOn(win32::NativeWindowOf(hardware.handle())));
  EXPECT_TRUE(context->MakeCurrent());
}

// A run that chose the hardware path but fell back draws through the
// window's device context into its OpenGL-capable window; the X server
// must show exactly the DIB's pixels.
TEST_F(OnScreenTest, TheSoftwarePathShowsItsPictureInAnOpenGlWindow) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  constexpr int kWidth = 8;
  constexpr int kHeight = 4;
  dxgi_test::TestWindow window("FallbackWindow", kWidth, kHeight);
  ASSERT_TRUE(win32::IsOpenGlWindow(window.handle()));
  std::vector<std::uint32_t> picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture[y * kWidth + x] = static_cast<std::uint32_t>(x * 0x1F0000 + y * 0x3F00 + 0x40);
  }
  gdi::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = gdi::BI_RGB;
  win32::HDC dc = win32::GetDC(window.handle());
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(win32::StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, picture.data(), &info,
                                 gdi::DIB_RGB_COLORS, win32::SRCCOPY),
            kHeight);
  win32::ReleaseDC(window.handle(), dc);

  dxgi_test::Capture shown;
  ASSERT_TRUE(dxgi_test::CaptureWindow(win32::NativeWindowOf(window.handle()), &shown));
  ASSERT_EQ(shown.width, kWidth);
  ASSERT_EQ(shown.height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(shown.At(x, y), picture[y * kWidth + x]) << x << "," << y;
  }
}

}  // namespace
