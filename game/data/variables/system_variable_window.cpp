// System variables 71, 72, 74, 137 and 138: the mouse, the cursor and the
// game window.

#include <algorithm>

#include "game/data/variables/system_variable_actions.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/screen_mode_reload.h"
#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/input/RzInput.h"
#include "platform/win32/windows/window.h"

namespace {

constexpr std::int32_t kSmallestWindowPercent = 25;
// Style of a maximised window.
constexpr int kMaximisedWindowStyle = 2;
constexpr double kSmallestScale = 0.01;

// These are the values scripts read and write through variable 138.
enum WindowMode : std::int32_t { kWindowed = 0, kMaximised = 1, kFullScreen = 2 };

// The setting runs against the variable's own numbering: 0 in WindowModeFlag is full screen, while
// 0 in variable 138 is windowed.
bool IsFullScreen() { return g_GameIni.WindowModeFlag == 0; }

void SendToWindow(int command) {
  if (win32::HWND window = RuZiv::Window_GetHwnd()) win32::ShowWindow(window, command);
}

void SetScaleWithGameStyle(double scale) {
  RuZiv::Window_SelectStyle(RuZiv::kGameWindowStyle);
  RuZiv::Window_SetSizeScale(scale, scale);
}

}  // namespace

std::int32_t ReadMousePosition(bool vertical) { return vertical ? g_GameInput.mouseY : g_GameInput.mouseX; }

void WriteMousePosition(bool vertical, std::int32_t value) {
  // Scripts count in game pixels, the input library in magnified ones: at zoom 2, a write of 100
  // moves the cursor to 200.
  const std::int32_t m = ScreenZoom();
  if (vertical) {
    // The cursor can only be placed on both axes at once, so the other axis is sent again from its
    // recorded position. The record is then updated by hand, so that a read straight after the
    // write gives the new value.
    RuZiv::Input_SetMousePosition(g_GameInput.mouseX * m, value * m);
    g_GameInput.mouseY = g_GameInput.mouseY2 = value;
  } else {
    RuZiv::Input_SetMousePosition(value * m, g_GameInput.mouseY * m);
    g_GameInput.mouseX = g_GameInput.mouseX2 = value;
  }
}

void WriteCursorShown(SystemState& state, std::int32_t value) {
  // Any value but 0 is stored as 1. It must be stored before the call below, which reads it from
  // the state.
  state.cursorVisible = value != 0 ? 1 : 0;
  ApplyCursorVisibility(state);
}

void ApplyCursorVisibility(const SystemState& state) {
  // Outside the game window the system's cursor is always shown.
  const bool outside = RuZiv::Window_IsActive() == 0 || g_GameInput.recordedMouseY < 0;
  RuZiv::Window_SetCursorVisible(outside || state.cursorVisible != 0 ? 1 : 0);
}

std::int32_t ReadWindowSize() {
  // The small addition keeps the cut to a whole number from losing a percent: 0.29 * 100 comes out
  // just under 29 in floating point and would give 28, while 0.291 * 100 gives 29.
  return static_cast<std::int32_t>((RuZiv::Window_GetSizeScale(nullptr, nullptr) + 0.001) * 100);
}

void WriteWindowSize(std::int32_t value) {
  // The largest percentage at which the game's width still fits the screen's client area: 1920 *
  // 100 / 640 = 300. The lower bound of 1 prevents a division by zero while no screen size is set.
  const std::int32_t fitsWide =
      win32::GetSystemMetrics(win32::SM_CXFULLSCREEN) * 100 / std::max(g_ScreenWidth, 1);
  const std::int32_t fitsHigh =
      win32::GetSystemMetrics(win32::SM_CYFULLSCREEN) * 100 / std::max(g_ScreenHeight, 1);
  // The smallest percentage is applied to the request first and the screen's limits after it, so
  // the screen wins. With limits of 300 and 216, a request of 400 gives 216 and a request of 10
  // gives 25; with a limit of 20, every request of 20 or more, and the raised minimum too, gives
  // 20.
  const std::int32_t percent = std::min({fitsWide, fitsHigh, std::max(value, kSmallestWindowPercent)});
  SendToWindow(win32::SW_RESTORE);
  // Through a slightly larger scale first, so the window is laid out anew
  // even when the scale does not change.
  SetScaleWithGameStyle(percent / 100.0 + 0.01);
  SetScaleWithGameStyle(percent / 100.0);
}

std::int32_t ReadWindowMode() {
  if (IsFullScreen()) return kFullScreen;
  return RuZiv::g_WindowState.maximised != 0 ? kMaximised : kWindowed;
}

void WriteWindowMode(const SystemState& state, std::int32_t value) {
  // Other values leave the window and the settings as they are.
  if (value != kWindowed && value != kMaximised && value != kFullScreen) return;
  // Taken before WindowModeFlag is changed below, because IsFullScreen reads that flag and would
  // afterwards report the new mode.
  const bool wasFullScreen = IsFullScreen();
  if (value == kFullScreen) {
    g_GameIni.WindowModeFlag = 0;
    RuZiv::ChangeWindowMode(0);
    RuZiv::Graphics_DrawTarget_Set(RuZiv::kDrawTargetBackScreen);
    ReloadAfterScreenModeChange();
    ApplyCursorVisibility(state);
    return;
  }
  double scale = RuZiv::Window_GetSizeScale(nullptr, nullptr);
  // The present scale is kept only when the game is already in an ordinary window. Coming from
  // full screen or a maximised window, or with a scale close to zero, the window returns at 100
  // percent.
  if (scale <= kSmallestScale || wasFullScreen || RuZiv::g_WindowState.maximised != 0) scale = 1.0;
  g_GameIni.WindowModeFlag = 1;
  RuZiv::ChangeWindowMode(1);
  RuZiv::Graphics_DrawTarget_Set(RuZiv::kDrawTargetBackScreen);
  if (value == kMaximised) {
    RuZiv::Window_SelectStyle(kMaximisedWindowStyle);
    SendToWindow(win32::SW_MAXIMIZE);
    ApplyCursorVisibility(state);
    // The reload belongs to a change between full screen and a window; going from an ordinary
    // window to a maximised one does without it.
    if (wasFullScreen) ReloadAfterScreenModeChange();
    return;
  }
  SendToWindow(win32::SW_RESTORE);
  ApplyCursorVisibility(state);
  if (wasFullScreen) ReloadAfterScreenModeChange();
  SetScaleWithGameStyle(scale);
  SetScaleWithGameStyle(scale);
}
