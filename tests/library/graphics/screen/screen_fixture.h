#pragma once
// The graphics system started windowed at 640 x 480 with 32 bits on the
// software path, the back screen selected, no wait for the retrace; and,
// for the tests that look at what the window shows, a real window on SDL's
// dummy driver as the main window.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_paint.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {

class ScreenTest : public GraphicsTest {
 protected:
  ScreenTest() {
    RuZiv::Graphics_Screen_SetMode(640, 480, 32, 0);
    RuZiv::g_SystemWin.started = 1;
    EXPECT_EQ(RuZiv::Graphics_Initialize(), 0);
    EXPECT_EQ(RuZiv::Graphics_DrawTarget_Set(RuZiv::kDrawTargetBackScreen), 0);
    RuZiv::g_GraphicsScreen.noVSyncWait = 1;
    RuZiv::CallTrace_Clear();
  }
  ~ScreenTest() override {
    RuZiv::Graphics_Terminate();
    if (window_ != nullptr) {
      RuZiv::g_WindowState.mainWindow = nullptr;
      win32::DestroyWindow(window_);
      win32::UnregisterClassA(className_.c_str(), nullptr);
      win32::SetWindowSearchAcrossProcesses(true);
    }
  }

  // A shown window with the given client size becomes the main window.
  void OpenWindow(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win32::SetWindowSearchAcrossProcesses(false);
    className_ = "Screen" + std::to_string(getpid()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    win32::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &win32::DefWindowProcA;
    windowClass.lpszClassName = className_.c_str();
    ASSERT_NE(win32::RegisterClassExA(&windowClass), 0);
    window_ = win32::CreateWindowExA(0, className_.c_str(), "screen", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0,
                                     width, height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    RuZiv::g_WindowState.mainWindow = window_;
    RuZiv::g_WindowState.clientRect = {0, 0, width, height};
  }

  // What the window shows, 0x00RRGGBB top row first.
  std::vector<std::uint32_t> Shown() const {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(win32::ReadWindowPixels(window_, &width, &height, &pixels));
    return pixels;
  }

  // The main software screen, as 0x00RRGGBB.
  static std::uint32_t ScreenPixel(int x, int y) {
    const RuZiv::MEMIMG& screen = RuZiv::g_GraphicsState.softScreens[0];
    std::uint32_t value = 0;
    std::memcpy(&value, screen.pixels + y * screen.shared->pitch + x * 4, 4);
    return value & 0xFFFFFF;
  }

  // Fills the main software screen with a pattern every pixel of which
  // differs from its neighbours' colours.
  static void DrawPattern() {
    const RuZiv::MEMIMG& screen = RuZiv::g_GraphicsState.softScreens[0];
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const std::uint32_t value = 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                                    static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
                                    static_cast<std::uint32_t>((x + y) & 0xFF);
        std::memcpy(screen.pixels + y * screen.shared->pitch + x * 4, &value, 4);
      }
    }
  }

  win32::HWND window_ = nullptr;
  std::string className_;
};

// A rectangle's left, top, right and bottom, for comparing with a list.
inline std::vector<int> AsList(const win32::RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace graphics_test
