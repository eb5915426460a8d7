#pragma once
// Monitors: their rectangles, work areas and DPI (user32, shcore), taken
// from SDL's displays. Monitor handles are the display number plus one.
//
// DPI: SDL reports the display's physical density, which is not the scale
// the desktop uses; the stand-in rounds it to the nearest 25 % step of 96
// (96, 120, 144, ...), never below 96, and reports 96 when SDL has none.
// Without a video device one 1024 x 768 monitor at 96 DPI is reported.

#include "platform/win32/hresult.h"
#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr DWORD MONITORINFOF_PRIMARY = 0x1;
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

struct MONITORINFOEXA {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  char szDevice[CCHDEVICENAME];
};

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* monitorRect, LPARAM data);

// Calls `callback` for every monitor (the device context and clip rectangle
// must be null) until it returns FALSE.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
// cbSize tells whether the record is MONITORINFO or MONITORINFOEXA; the
// device name is "\\.\DISPLAY1" and so on.
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);

enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2 };
// shcore's; every type gives the same rounded DPI.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY);

}  // namespace win32
