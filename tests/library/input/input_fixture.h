#pragma once
// A fixture for the input tests: the main window on SDL's dummy driver,
// active and in front, COM started, Windows 10 as the system, the log in a
// folder of its own, a fake clock, and the input state block emptied before
// and after. The input system itself is started by the test.

#include <SDL.h>
#include <gtest/gtest.h>

#include "library/app/RzWindowApp.h"
#include "library/core/system/RzCom.h"
#include "library/core/system/RzSystem.h"
#include "library/core/system/RzSystemInfo.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputLife.h"
#include "platform/win32/input/input_state.h"
#include "tests/support/layer_log_folder.h"
#include "tests/library/core/window/window_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_pads.h"

namespace input_test {

class InputTest : public core_test::WindowTest {
 protected:
  InputTest() {
    test_support::UseLogFolder(folder_);
    RuZiv::g_InputDeviceState = RuZiv::InputDeviceState{};
    win32::input_state::Reset();
    EXPECT_EQ(RuZiv::Window_Create(), 0);
    RuZiv::Com_Initialize();
    RuZiv::g_WindowState.active = 1;
    RuZiv::g_WindowState.osVersionCode = RuZiv::kOsWin10;
    win32::SetForegroundWindow(RuZiv::Window_GetHwnd());
    RuZiv::Log_ClearMemoryText();
  }
  ~InputTest() override {
    RuZiv::Input_End();
    RuZiv::g_InputDeviceState = RuZiv::InputDeviceState{};
    RuZiv::Com_Uninitialize();
    win32::input_state::Reset();
    test_support::UseProgramLogFolder();
  }

  // The game's way: DirectInput for keyboard and mouse too.
  static void StartInput() {
    RuZiv::Input_EnableDirectInput(1);
    ASSERT_EQ(RuZiv::Input_Start(), 0);
  }

  // One frame later: every device may be read again.
  void NextFrame() { clock_.AdvanceMilliseconds(16); }

  static void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }

  test_support::FakeClock clock_;
  test_support::TempDir folder_;
};

}  // namespace input_test
