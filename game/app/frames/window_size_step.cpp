#include "game/app/frames/window_size_step.h"

#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/mouse_cursor.h"
#include "game/shell/system/window_callbacks.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace {

// The window layer's styles: a frame that can be maximised, and the plain
// frame the maximised window takes.
constexpr int kMaximizableStyle = 7;
constexpr int kPlainStyle = 2;
// Set a hair above the whole scale first, so that the layer sees a change
// and sizes the window anew even when the whole scale is the current one.
constexpr double kNudge = 0.001;

void SystemCommand(win32::WPARAM command) {
  win32::SendMessageA(RuZiv::Window_GetHwnd(), win32::WM_SYSCOMMAND, command, 0);
}

void RestoreAtScale(double scale) {
  SystemCommand(win32::SC_RESTORE);
  RuZiv::Window_SelectStyle(kMaximizableStyle);
  RuZiv::Window_SetSizeScale(scale + kNudge, -1.0);
  RuZiv::Window_SelectStyle(kMaximizableStyle);
  RuZiv::Window_SetSizeScale(scale, -1.0);
}

}  // namespace

WindowSizeStep ChooseWindowSizeStep(std::int32_t scale, bool maximized, std::int32_t screenWidth,
                                    std::int32_t screenHeight, std::int32_t workWidth, std::int32_t workHeight) {
  if (maximized) return WindowSizeStep::kBackToOne;
  const double next = scale + 1.01;
  if (screenWidth * next <= workWidth && screenHeight * next <= workHeight) return WindowSizeStep::kGrow;
  return WindowSizeStep::kMaximize;
}

void StepWindowSize() {
  if (g_GameIni.WindowModeFlag != 1) {
    RuZiv::Window_SetSizeScale(1.0, -1.0);
  } else {
    const std::int32_t workWidth = win32::GetSystemMetrics(win32::SM_CXFULLSCREEN);
    const std::int32_t workHeight = win32::GetSystemMetrics(win32::SM_CYFULLSCREEN);
    const auto scale = static_cast<std::int32_t>(RuZiv::Window_GetSizeScale(nullptr, nullptr) + 0.01);
    switch (ChooseWindowSizeStep(scale, g_WindowMaximized == 1, g_ScreenWidth, g_ScreenHeight, workWidth,
                                 workHeight)) {
      case WindowSizeStep::kBackToOne:
        RestoreAtScale(1.0);
        break;
      case WindowSizeStep::kGrow:
        RestoreAtScale(scale + 1.0);
        break;
      case WindowSizeStep::kMaximize:
        RuZiv::Window_SelectStyle(kPlainStyle);
        SystemCommand(win32::SC_MAXIMIZE);
        break;
    }
    RuZiv::Window_SetCursorVisible(g_SystemState.cursorVisible);
  }
  ConfineMouseCursor(-1);
}
