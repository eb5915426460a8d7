#pragma once
// The table of the machine's displays: each monitor with its rectangle,
// resolution, colour depth, refresh rate, DPI, device name and the display
// modes it offers. Built once, on first use, and kept until the graphics
// system ends; monitor changes during the run are not seen.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct DisplayModeRecord {
  int width;
  int height;
  int colorBits;
  int refreshRate;
};

struct DisplayRecord {
  int primary;
  win32::HMONITOR monitor;
  // Effective DPI; 0 when the system has no per-monitor DPI query.
  int dpiX;
  int dpiY;
  // The monitor in desktop coordinates.
  win32::RECT monitorRect;
  int width;
  int height;
  // The desktop resolution (the resolution when the device reports none).
  int desktopWidth;
  int desktopHeight;
  int colorBits;
  int refreshRate;
  char16_t deviceName[128];
  // The modes of 16 bits or more, each width, height, bits and rate once,
  // in the order the system lists them.
  int modeCount;
  DisplayModeRecord* modes;
};

struct DisplayTable {
  // 1 once built.
  int setUp;
  int count;
  DisplayRecord* displays;
  // The display the user chose (-1: none).
  int userSelection;
  // The primary monitor.
  int defaultIndex;
};

extern DisplayTable g_DisplayTable;

// Builds the table (callers build it only while it is not set up); logs
// "ディスプレイ情報のセットアップ開始", the counts, one line per monitor and
// "ディスプレイ情報のセットアップ完了". 0, or -1 when memory runs out.
int Graphics_Display_Setup();
// The monitor-enumeration callback: counts while the table has no array,
// else fills the next record. Always 1 (go on).
win32::BOOL Graphics_Display_EnumMonitorProc(win32::HMONITOR monitor, win32::HDC dc, win32::RECT* rect,
                                             win32::LPARAM parameter);
// Frees the table (the end of the graphics system).
void Graphics_Display_Release();

// The selected display: the user's choice when it exists, else the
// primary one; sets the table up first when it is missing. Never null.
const DisplayRecord* Graphics_Display_GetSelected();
// The same, or null when the table cannot be set up or is empty.
const DisplayRecord* Graphics_Display_Current();
// Its index (0 when there is no table).
int Graphics_Display_CurrentIndex();

// ---- The displays as the program sees them (the table is set up first
// when needed) ----------------------------------------------------------------

// The number of displays; -1 when the set-up fails.
int Graphics_Display_Count();
// The display's number of modes; -1 for a bad display or a failed set-up.
int Graphics_Display_ModeCount(int display);
// The mode, or (-1, -1, -1, -1) with -1 for a bad display or index.
int Graphics_Display_GetMode(DisplayModeRecord* mode, int index, int display);
// Selects the display the window opens on; -1 for the one under the mouse
// cursor. 0, or -1 when there is no such display.
int Graphics_Display_Select(int display);
// The refresh rate of the main window's display; -1 below 20 Hz or without
// a device context.
int Graphics_Display_RefreshRate();

// Chooses the full-screen display mode for the screen by the requested
// scale mode, which may change the active one. 0.
int Graphics_Display_ChooseMode();
// The chosen full-screen mode's size (chosen first when needed).
void Graphics_Display_GetChosenModeSize(int* width, int* height);

// Switches the display to the full-screen mode chosen for the screen (the
// software path's full screen). 0 or -1.
int Graphics_Hardware_ChangeDisplayMode();
// The refresh rate of the main window's display in Hz; -1 below 20 Hz or
// without a device context.
int Graphics_Display_QueryRefreshRate();

}  // namespace RuZiv
