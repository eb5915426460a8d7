#pragma once
// Callbacks the shell hands to the window layer and to the system, and the
// window-mode follow-up after the layer changed it.

#include <cstdint>

#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/window_types.h"

// 1 while the game window is maximised, as the system commands told.
extern std::int32_t g_WindowMaximized;

// The window's message hook: a restore command clears g_WindowMaximized, a
// maximise command sets it. Every message still goes to the window procedure.
win32::LRESULT TrackWindowMaximize(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                   win32::LPARAM lParam);

// Where CollectMonitorRect puts the monitors' rectangles.
struct MonitorTable {
  win32::RECT* rects = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
};

// The EnumDisplayMonitors callback: appends the monitor's rectangle to the
// MonitorTable that `table` points to while it has room; always goes on.
win32::BOOL CollectMonitorRect(win32::HMONITOR monitor, win32::HDC dc, win32::RECT* monitorRect,
                               win32::LPARAM table);

// Takes the window mode the layer is in now into Game.ini's WindowModeFlag,
// sets the window to its plain size, draws into the back buffer and reloads
// every graphic.
void SyncWindowMode();

// Callbacks that must be given but have nothing to do.
std::int32_t ReturnZero();
std::int32_t ReturnOne(std::int32_t number, const char* text);
