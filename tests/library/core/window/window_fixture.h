#pragma once
// A fixture for main-window tests: SDL's dummy video driver, a 640 x 480
// screen image, windowed mode, a display table read afresh, and no search
// for windows of other test processes. Whatever window a test leaves is
// destroyed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>

#include "library/app/RzWindowApp.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"
#include "tests/support/call_recording.h"

namespace core_test {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win32::SetWindowSearchAcrossProcesses(false);
    win32::ResetCursorState();
    ResetGlobals();
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::Graphics_Screen_SetMode(640, 480, 32, 60);
    RuZiv::Log_ClearMemoryText();
    DrainMessages();
  }
  ~WindowTest() override {
    EndWindow();
    RuZiv::AsyncJob_Stop();
    ResetGlobals();
  }

  // Destroys the window a test left, and with it the loader's threads. A
  // test that ended the window itself clears the handle.
  static void EndWindow() {
    RuZiv::WindowState& s = RuZiv::g_WindowState;
    if (s.mainWindow == nullptr) return;
    s.quit = 0;  // let the pump take the closing messages
    RuZiv::Window_Destroy();
    s.mainWindow = nullptr;
  }

  // Messages an earlier test left on this thread (a quit message above all).
  static void DrainMessages() {
    win32::MSG message;
    while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    }
  }

  static void ResetGlobals() {
    RuZiv::g_WindowState = RuZiv::WindowState{};
    RuZiv::g_GraphicsScreen = RuZiv::GraphicsScreenState{};
    RuZiv::g_DisplayTable = RuZiv::DisplayTable{0, 0, {}, -1, 0};
    RuZiv::g_SystemWin = RuZiv::SystemWinState{};
  }

  // Sets up the display table and gives the selected display this DPI.
  static void SetDisplayDpi(int dpi) {
    RuZiv::Graphics_Display_Setup();
    RuZiv::DisplayRecord& display = RuZiv::g_DisplayTable.displays[RuZiv::g_DisplayTable.defaultIndex];
    display.dpiX = dpi;
    display.dpiY = dpi;
  }

  static win32::RECT ClientRect() {
    win32::RECT client{};
    win32::GetClientRect(RuZiv::g_WindowState.mainWindow, &client);
    return client;
  }

 private:
  // Tests follow the calls the window and the pump make through the record.
  test_support::CallRecording callRecording_;
};

}  // namespace core_test
