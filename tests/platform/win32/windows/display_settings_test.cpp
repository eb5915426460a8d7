// Display devices, settings and display device contexts over SDL's dummy
// display.

#include "platform/win32/windows/display_settings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace {

// SDL's desktop mode; the stand-ins start SDL's video on first use, so one
// of them is asked first.
SDL_DisplayMode Desktop() {
  win32::DEVMODEA ignored{};
  win32::EnumDisplaySettingsA(nullptr, 0, &ignored);
  SDL_DisplayMode desktop{};
  // EXPECT, because an ASSERT cannot be used in a function that returns a value; if SDL fails, the
  // caller gets the zeroed mode.
  EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  return desktop;
}

TEST(DisplaySettingsTest, DummyDisplayIsTheOnlyPrimaryDevice) {
  win32::DISPLAY_DEVICEA device{};
  // The caller states the record's size before the call, as the Win32 structure requires.
  device.cb = sizeof device;
  ASSERT_TRUE(win32::EnumDisplayDevicesA(nullptr, 0, &device, 0));
  EXPECT_EQ(std::string(device.DeviceName), "\\\\.\\DISPLAY1");
  EXPECT_NE(device.StateFlags & win32::DISPLAY_DEVICE_PRIMARY_DEVICE, 0u);
  // Device numbers start at 0, so the display count is the first number past the end: with one
  // display, number 1 must fail.
  EXPECT_EQ(win32::EnumDisplayDevicesA(nullptr, static_cast<win32::DWORD>(SDL_GetNumVideoDisplays()), &device, 0),
            win32::FALSE);
}

TEST(DisplaySettingsTest, SettingsAreSdlsModes) {
  // Asked first so that SDL's video is running before SDL_GetNumDisplayModes is called below.
  const SDL_DisplayMode desktop = Desktop();
  win32::DEVMODEA mode{};
  ASSERT_TRUE(win32::EnumDisplaySettingsA("\\\\.\\DISPLAY1", win32::ENUM_CURRENT_SETTINGS, &mode));
  // The test leaves dmSize at zero, so the size found here was written by the call.
  EXPECT_EQ(mode.dmSize, sizeof(win32::DEVMODEA));
  EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), desktop.w);
  EXPECT_EQ(static_cast<int>(mode.dmPelsHeight), desktop.h);
  // Counts successes until the first failure, which is also the index that failed: with three
  // modes 0, 1 and 2 succeed, 3 fails and listed is 3.
  int listed = 0;
  while (win32::EnumDisplaySettingsA(nullptr, static_cast<win32::DWORD>(listed), &mode)) ++listed;
  EXPECT_EQ(listed, SDL_GetNumDisplayModes(0));
  EXPECT_FALSE(win32::EnumDisplaySettingsA("\\\\.\\DISPLAY99", 0, &mode));
}

TEST(DisplaySettingsTest, ChangeAcceptsOnlyOfferedModes) {
  win32::DEVMODEA mode{};
  ASSERT_TRUE(win32::EnumDisplaySettingsA(nullptr, 0, &mode));
  // dmFields names the members that a change request wants honoured: here the width, height and
  // colour depth.
  mode.dmFields = win32::DM_PELSWIDTH | win32::DM_PELSHEIGHT | win32::DM_BITSPERPEL;
  EXPECT_EQ(win32::ChangeDisplaySettingsA(&mode, win32::CDS_FULLSCREEN), win32::DISP_CHANGE_SUCCESSFUL);
  // One pixel wider than an offered mode, for example 1025 instead of 1024, so that no listed mode
  // matches.
  mode.dmPelsWidth += 1;
  EXPECT_EQ(win32::ChangeDisplaySettingsA(&mode, win32::CDS_FULLSCREEN), win32::DISP_CHANGE_BADMODE);
  // A null mode gives the desktop its own mode back, so the change does not carry over into later
  // tests.
  EXPECT_EQ(win32::ChangeDisplaySettingsA(nullptr, 0), win32::DISP_CHANGE_SUCCESSFUL);
}

// A full-screen program's window: a shown pop-up window over the whole
// primary display in the changed mode goes full screen in that mode, and
// leaves it when the desktop gets its own mode back; a window that does
// not cover the display stays a window.
TEST(DisplaySettingsTest, AChangedModeShowsThePopUpWindowCoveringTheDisplayFullScreen) {
  // The last argument 0 keeps a driver that the environment already names.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  win32::SetWindowSearchAcrossProcesses(false);
  win32::DEVMODEA mode{};
  ASSERT_TRUE(win32::EnumDisplaySettingsA(nullptr, 0, &mode));
  mode.dmFields = win32::DM_PELSWIDTH | win32::DM_PELSHEIGHT | win32::DM_BITSPERPEL;
  const int width = static_cast<int>(mode.dmPelsWidth);
  const int height = static_cast<int>(mode.dmPelsHeight);
  // The process id keeps the class names of test processes running side by side apart.
  const std::string className = "FullScreen" + std::to_string(getpid());
  win32::WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &win32::DefWindowProcA;
  windowClass.lpszClassName = className.c_str();
  ASSERT_NE(win32::RegisterClassExA(&windowClass), 0);
  // WS_VISIBLE shows both windows from their creation, so no ShowWindow call is needed before the
  // mode changes.
  const win32::DWORD popup = win32::WS_POPUP | win32::WS_VISIBLE;
  win32::HWND covering =
      win32::CreateWindowExA(0, className.c_str(), "game", popup, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  win32::HWND small =
      win32::CreateWindowExA(0, className.c_str(), "tool", popup, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
  // Asks for a fresh description at each call, since the same window's state changes several times
  // below.
  const auto fullScreen = [](win32::HWND window) {
    win32::NativeWindowView view{};
    EXPECT_TRUE(win32::DescribeNativeWindow(window, &view));
    return view.fullScreen;
  };
  // Covering the display is not enough while the desktop still has its own mode.
  EXPECT_FALSE(fullScreen(covering));

  ASSERT_EQ(win32::ChangeDisplaySettingsA(&mode, win32::CDS_FULLSCREEN), win32::DISP_CHANGE_SUCCESSFUL);
  win32::NativeWindowView view{};
  ASSERT_TRUE(win32::DescribeNativeWindow(covering, &view));
  EXPECT_TRUE(view.fullScreen);
  EXPECT_EQ(view.modeWidth, width);
  EXPECT_EQ(view.modeHeight, height);
  EXPECT_FALSE(fullScreen(small));
  // A window that comes to cover the display later goes full screen then.
  win32::SetWindowPos(small, nullptr, 0, 0, width, height, 0);
  EXPECT_TRUE(fullScreen(small));
  win32::ShowWindow(small, win32::SW_MINIMIZE);
  // Minimizing ends full screen for this window although the changed mode is still in force.
  EXPECT_FALSE(fullScreen(small));

  EXPECT_EQ(win32::ChangeDisplaySettingsA(nullptr, 0), win32::DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(fullScreen(covering));
  // The windows go before their class, because a class cannot be unregistered while windows of it
  // exist.
  win32::DestroyWindow(covering);
  win32::DestroyWindow(small);
  win32::UnregisterClassA(className.c_str(), nullptr);
  win32::SetWindowSearchAcrossProcesses(true);
}

TEST(DisplaySettingsTest, DisplayDeviceContextDescribesItsDisplay) {
  const SDL_DisplayMode desktop = Desktop();
  EXPECT_EQ(win32::CreateDCA("DISPLAY", "\\\\.\\DISPLAY99", nullptr, nullptr), nullptr);
  win32::HDC dc = win32::CreateDCA("DISPLAY", "\\\\.\\DISPLAY1", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // No mode change is in force here, so both the current and the desktop resolution match SDL's
  // desktop mode.
  EXPECT_EQ(win32::GetDeviceCaps(dc, win32::HORZRES), desktop.w);
  EXPECT_EQ(win32::GetDeviceCaps(dc, win32::DESKTOPVERTRES), desktop.h);
  EXPECT_EQ(win32::GetDeviceCaps(dc, win32::PLANES), 1);
  EXPECT_TRUE(win32::DeleteDC(dc));
  // The first DeleteDC ended the handle: deleting it again fails, and asking for its capabilities
  // gives 0.
  EXPECT_FALSE(win32::DeleteDC(dc));
  EXPECT_EQ(win32::GetDeviceCaps(dc, win32::HORZRES), 0);
}

}  // namespace
