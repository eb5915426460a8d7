/*
 * Keeps the shell in step with its window and the system's monitors. The maximised flag follows
 * the window's system commands, the monitor callback fills a table its caller provides, and the
 * mode follow-up copies the layer's state into the settings before it reloads the graphics.
 */
#include "game/shell/system/window_callbacks.h"

#include "game/shell/files/game_ini.h"
#include "game/shell/system/screen_mode_reload.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsLife.h"

std::int32_t g_WindowMaximized = 0;

namespace {

// The draw target of the back buffer.
constexpr int kBackBuffer = -2;

}  // namespace

win32::LRESULT TrackWindowMaximize(win32::HWND /*window*/, win32::UINT message, win32::WPARAM wParam,
                                   win32::LPARAM /*lParam*/) {
  if (message == win32::WM_SYSCOMMAND) {
    if (wParam == win32::SC_RESTORE) g_WindowMaximized = 0;
    if (wParam == win32::SC_MAXIMIZE) g_WindowMaximized = 1;
  }
  return 0;
}

win32::BOOL CollectMonitorRect(win32::HMONITOR /*monitor*/, win32::HDC /*dc*/, win32::RECT* monitorRect,
                               win32::LPARAM table) {
  auto* monitors = reinterpret_cast<MonitorTable*>(table);
  // A full table drops further monitors: with capacity 2, the third rectangle is not stored and
  // count stays 2.
  if (monitors != nullptr && monitorRect != nullptr && monitors->count < monitors->capacity) {
    monitors->rects[monitors->count++] = *monitorRect;
  }
  // A nonzero result keeps the enumeration going.
  return 1;
}

void SyncWindowMode() {
  g_GameIni.WindowModeFlag = RuZiv::Window_IsWindowed();
  RuZiv::Window_SetSizeScale(1.0, -1.0);
  RuZiv::Graphics_DrawTarget_Set(kBackBuffer);
  ReloadAfterScreenModeChange();
}

std::int32_t ReturnZero() { return 0; }

std::int32_t ReturnOne(std::int32_t /*number*/, const char* /*text*/) { return 1; }
