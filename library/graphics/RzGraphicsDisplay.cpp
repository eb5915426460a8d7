#include "library/graphics/RzGraphicsDisplay.h"

#include "library/core/RzLog.h"
#include "library/core/RzWinApi.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

DisplayTable g_DisplayTable = {0, 0, {}, -1, 0};

namespace {

constexpr int kBaseDpi = 96;

win32::BOOL AddMonitor(win32::HMONITOR monitor, win32::HDC, win32::RECT*, win32::LPARAM) {
  DisplayTable& table = g_DisplayTable;
  if (table.count >= kMaxDisplays) return win32::FALSE;
  win32::MONITORINFO info{sizeof(win32::MONITORINFO), {}, {}, 0};
  if (g_WinApi.GetMonitorInfoA == nullptr || !g_WinApi.GetMonitorInfoA(monitor, &info)) return win32::TRUE;
  DisplayRecord& record = table.displays[table.count];
  record.monitor = monitor;
  record.monitorRect = info.rcMonitor;
  record.workRect = info.rcWork;
  record.desktopWidth = info.rcMonitor.right - info.rcMonitor.left;
  record.desktopHeight = info.rcMonitor.bottom - info.rcMonitor.top;
  win32::UINT dpiX = kBaseDpi;
  win32::UINT dpiY = kBaseDpi;
  if (g_WinApi.GetDpiForMonitor == nullptr ||
      g_WinApi.GetDpiForMonitor(monitor, win32::MDT_EFFECTIVE_DPI, &dpiX, &dpiY) < 0) {
    dpiX = dpiY = kBaseDpi;
  }
  record.dpiX = static_cast<int>(dpiX);
  record.dpiY = static_cast<int>(dpiY);
  if ((info.dwFlags & win32::MONITORINFOF_PRIMARY) != 0) table.defaultIndex = table.count;
  ++table.count;
  return win32::TRUE;
}

const DisplayRecord& FallbackDisplay() {
  static const DisplayRecord fallback = {nullptr, {0, 0, 640, 480}, {0, 0, 640, 480}, 640,
                                         480,     kBaseDpi,         kBaseDpi};
  return fallback;
}

}  // namespace

int Graphics_Display_Setup() {
  WinApi_EnsureBound();
  Log_Printf(u"ディスプレイ情報のセットアップ開始");
  DisplayTable& table = g_DisplayTable;
  table.count = 0;
  table.defaultIndex = 0;
  if (g_WinApi.EnumDisplayMonitors != nullptr) g_WinApi.EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, 0);
  Log_Printf(u"モニターの数：%d  ディスプレイデバイスの数：%d", table.count, table.count);
  table.setUp = 1;
  return 0;
}

const DisplayRecord* Graphics_Display_GetSelected() {
  DisplayTable& table = g_DisplayTable;
  if (table.setUp == 0) Graphics_Display_Setup();
  if (table.count == 0) return &FallbackDisplay();
  if (table.userSelection >= 0 && table.userSelection < table.count)
    return &table.displays[table.userSelection];
  return &table.displays[table.defaultIndex];
}

void Graphics_Display_SetUserSelection(int index) { g_DisplayTable.userSelection = index; }

int Graphics_Display_ChooseMode() {
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  g_GraphicsScreen.chosenModeWidth = width;
  g_GraphicsScreen.chosenModeHeight = height;
  return 0;
}

void Graphics_Display_GetChosenModeSize(int* width, int* height) {
  if (g_GraphicsScreen.chosenModeWidth <= 0 || g_GraphicsScreen.chosenModeHeight <= 0)
    Graphics_Display_ChooseMode();
  if (width != nullptr) *width = g_GraphicsScreen.chosenModeWidth;
  if (height != nullptr) *height = g_GraphicsScreen.chosenModeHeight;
}

}  // namespace RuZiv
