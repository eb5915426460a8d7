// The game window and the device's context on a real (virtual) X display:
// windows are OpenGL-capable exactly while Direct3D 11 is on, the SDL
// context presents into such windows only, the software path still shows
// what it draws in an OpenGL-capable window (a run that chose the
// hardware path and fell back), and the system menu's size commands size
// the window the server shows.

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
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/monitors.h"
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

// The system menu's maximise, minimise and restore, left to the default
// procedure as the game's window procedure leaves them: the server shows
// the window over the whole work area, then at its own size again, each
// time painted all over in white.
TEST_F(OnScreenTest, TheSystemMenusSizeCommandsSizeTheWindowTheServerShows) {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  dxgi_test::TestWindow window("SizedWindow", kWidth, kHeight);
  win32::MONITORINFO monitor{sizeof(win32::MONITORINFO), {}, {}, 0};
  ASSERT_TRUE(win32::GetMonitorInfoA(win32::MonitorFromWindow(window.handle(), win32::MONITOR_DEFAULTTONEAREST),
                                     &monitor));
  const int workWidth = monitor.rcWork.right - monitor.rcWork.left;
  const int workHeight = monitor.rcWork.bottom - monitor.rcWork.top;
  struct Step {
    const char* name;
    win32::WPARAM command;
    bool zoomed;
    bool iconic;
    // What the server shows (a minimised window: not looked at, the
    // virtual server has no window manager to take it away).
    int width;
    int height;
  };
  const Step steps[] = {
      {"maximise", win32::SC_MAXIMIZE, true, false, workWidth, workHeight},
      {"minimise", win32::SC_MINIMIZE, true, true, 0, 0},
      {"restore to maximised", win32::SC_RESTORE, true, false, workWidth, workHeight},
      {"restore", win32::SC_RESTORE, false, false, kWidth, kHeight},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    win32::SendMessageA(window.handle(), win32::WM_SYSCOMMAND, s.command, 0);
    EXPECT_EQ(win32::IsZoomed(window.handle()) != 0, s.zoomed);
    EXPECT_EQ(win32::IsIconic(window.handle()) != 0, s.iconic);
    if (s.width == 0) continue;
    win32::RECT client{};
    ASSERT_TRUE(win32::GetClientRect(window.handle(), &client));
    win32::HDC dc = win32::GetDC(window.handle());
    ASSERT_NE(dc, nullptr);
    win32::FillRect(dc, &client, static_cast<win32::HBRUSH>(win32::GetStockObject(win32::WHITE_BRUSH)));
    win32::ReleaseDC(window.handle(), dc);
    dxgi_test::Capture shown;
    ASSERT_TRUE(dxgi_test::CaptureWindow(win32::NativeWindowOf(window.handle()), &shown));
    EXPECT_EQ(shown.width, s.width);
    EXPECT_EQ(shown.height, s.height);
    int white = 0;
    for (const std::uint32_t pixel : shown.pixels) white += pixel == 0xFFFFFFu;
    EXPECT_EQ(white, shown.width * shown.height);
  }
}

}  // namespace
