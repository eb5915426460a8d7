/*
 * Centres the settings dialog roughly on the monitor under the mouse cursor. It asks for that
 * monitor's rectangle, collects the rectangles of the monitors through a callback, and moves the
 * dialog when the two agree. If the monitor's data cannot be had or no rectangle matches, the
 * dialog stays put.
 */
#include "config/config_placement.h"

#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/window.h"

win32::BOOL ConfigCollectMonitorRect(win32::HMONITOR /*monitor*/, win32::HDC /*dc*/, win32::RECT* monitorRect,
                                     win32::LPARAM list) {
  auto* monitors = reinterpret_cast<ConfigMonitorList*>(list);
  if (monitors->count < ConfigMonitorList::kMost) monitors->rects[monitors->count++] = *monitorRect;
  // TRUE keeps the enumeration going even when the list is full; further monitors are then
  // dropped.
  return win32::TRUE;
}

std::optional<win32::POINT> ConfigDialogCorner(const ConfigMonitorList& monitors,
                                               const win32::RECT& cursorMonitor) {
  // A fixed half size, not measured from the dialog: on a monitor from 0,0 to 1920,1080 the corner
  // is 960 - 200 = 760 and 540 - 200 = 340.
  constexpr win32::LONG kHalfDialog = 200;
  for (int i = 0; i < monitors.count; ++i) {
    const win32::RECT& rect = monitors.rects[i];
    if (rect.left == cursorMonitor.left && rect.top == cursorMonitor.top &&
        rect.right == cursorMonitor.right && rect.bottom == cursorMonitor.bottom)
      return win32::POINT{(rect.left + rect.right) / 2 - kHalfDialog,
                          (rect.top + rect.bottom) / 2 - kHalfDialog};
  }
  return std::nullopt;
}

void ConfigPlaceDialog(win32::HWND dialog) {
  win32::POINT cursor{};
  win32::GetCursorPos(&cursor);
  win32::MONITORINFO info{};
  // GetMonitorInfoA fails unless the size is set first.
  info.cbSize = sizeof info;
  if (!win32::GetMonitorInfoA(win32::MonitorFromPoint(cursor, win32::MONITOR_DEFAULTTONEAREST), &info))
    return;
  ConfigMonitorList monitors;
  win32::EnumDisplayMonitors(nullptr, nullptr, ConfigCollectMonitorRect,
                             reinterpret_cast<win32::LPARAM>(&monitors));
  if (const std::optional<win32::POINT> corner = ConfigDialogCorner(monitors, info.rcMonitor))
    win32::SetWindowPos(dialog, win32::HWND_TOP, corner->x, corner->y, 0, 0, win32::SWP_NOSIZE);
}
