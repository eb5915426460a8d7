#pragma once
// The settings dialog opens on the monitor under the mouse cursor.

#include <optional>

#include "platform/win32/windows/monitors.h"

// The first 32 monitors' rectangles, as the enumeration gives them.
struct ConfigMonitorList {
  static constexpr int kMost = 32;
  win32::RECT rects[kMost];
  int count = 0;
};

// The enumeration's callback: appends the monitor's rectangle to the
// ConfigMonitorList at `list` while it has room; the enumeration goes on.
win32::BOOL ConfigCollectMonitorRect(win32::HMONITOR monitor, win32::HDC dc, win32::RECT* monitorRect,
                                     win32::LPARAM list);

// Where the dialog's top-left corner goes: 200 pixels up and left of the
// centre of the first listed monitor whose rectangle is `cursorMonitor`;
// none when no listed monitor is (the dialog stays where it is).
std::optional<win32::POINT> ConfigDialogCorner(const ConfigMonitorList& monitors,
                                               const win32::RECT& cursorMonitor);

// Moves the dialog there, keeping its size, to the top of the window order.
void ConfigPlaceDialog(win32::HWND dialog);
