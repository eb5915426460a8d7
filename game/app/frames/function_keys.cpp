/*
 * Turns this frame's function keys into changes of the window, the title mode, the frame skip and
 * the test-play views. Each key is tested on its own, so several can act in one call. Title
 * changes are only requested through g_InfoMode, which the info display reads when it next runs.
 */
#include "game/app/frames/function_keys.h"

#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_window.h"
#include "game/shell/files/game_ini.h"
#include "game/app/frames/data_reload_notice.h"
#include "game/app/frames/window_size_step.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/app/system/graphics_reload.h"
#include "game/shell/system/mouse_cursor.h"
#include "game/app/lists/test_play_lists.h"
#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"

std::int32_t g_SecondFullScreenMode = 0;
std::int32_t g_FullScreenRestorePending = 0;

namespace {

constexpr int kBackBuffer = -2;
constexpr std::int32_t kWindowed = 1;
constexpr std::int32_t kFullScreen = 0;
constexpr std::int32_t kSecondFullScreen = -1;

bool Pressed(FunctionKey key) { return g_GameInput.functionKeyPressed[key] != 0; }
bool TestPlay() { return g_TestPlay != 0; }

void ApplyCursorSetting() { RuZiv::Window_SetCursorVisible(g_SystemState.cursorVisible); }

void ToggleDebugWindow() {
  if (g_DebugWindowOpen != 0) {
    CloseDebugWindow();
  } else {
    OpenDebugWindow(nullptr);
  }
}

void ToggleCursorLock() {
  ConfineMouseCursor(1 - g_RunState.CursorConfineMode);
  // The plain title names the lock's state, so it must be written anew even when the title mode
  // stays the same.
  g_RunState.g_InfoMode = kInfoModeRewrite;
}

void SwitchFullScreen() {
  std::int32_t& mode = g_GameIni.WindowModeFlag;
  // Only 1 counts as windowed, so F11 leads back to the window from both 0 and -1.
  if (mode == kWindowed) {
    RuZiv::ChangeWindowMode(0);
    mode = g_SecondFullScreenMode == 1 ? kSecondFullScreen : kFullScreen;
  } else {
    RuZiv::ChangeWindowMode(1);
    mode = kWindowed;
  }
  RuZiv::Graphics_DrawTarget_Set(kBackBuffer);
  ReloadAllGraphics();
  ApplyCursorSetting();
}

// The restore waits for a frame after the key, and for the window to be
// active again.
void ReturnToFullScreen() {
  if (g_FullScreenRestorePending == 1 && RuZiv::Window_IsActive() != 0 &&
      g_GameIni.WindowModeFlag == kFullScreen) {
    RuZiv::Window_SetSizeScale(1.0, -1.0);
    ReloadAllGraphics();
    ApplyCursorSetting();
    g_FullScreenRestorePending = 0;
  }
  // Set after the check above, so a press takes effect in a later call at the earliest; the flag
  // then stays 1 until all three conditions hold together.
  if (g_GameInput.windowsKeyPressed != 0) g_FullScreenRestorePending = 1;
}

}  // namespace

void HandleFunctionKeys() {
  if (Pressed(kF3) && TestPlay()) ToggleDebugWindow();
  if (Pressed(kF4)) StepWindowSize();
  // Cycles through 0, 1 and 2: from level 2, (2 + 1) % 3 gives 0 again.
  if (Pressed(kF5)) SetFrameSkipLevel((g_SystemState.frameSkipLevel + 1) % 3);
  // C++'s remainder takes the dividend's sign, so -10 becomes -1.
  if (Pressed(kF8)) g_RunState.g_InfoMode = (g_RunState.g_InfoMode + 1) % 2;
  if (Pressed(kF7) && TestPlay()) ShowPictureList();
  if (Pressed(kF9)) {
    // In a test play one press can do both: the lock changes first, then the list opens.
    if (g_RunState.CursorConfineEnabled != 0) ToggleCursorLock();
    if (TestPlay()) ShowVariableList(true);
  }
  if (Pressed(kF11)) {
    if (!TestPlay() || g_GameInput.shiftHeld != 0) {
      SwitchFullScreen();
    } else {
      ReloadDataWithNotice();
    }
  }
  ReturnToFullScreen();
}
