#pragma once
// The display table: every monitor with its rectangle, work area, desktop
// size and DPI, and the display the game's window goes to.
//
// For now the table is filled from the monitors alone; display devices and
// their modes come with the graphics front end.

#include "platform/win32/window_types.h"

namespace RuZiv {

struct DisplayRecord {
  win32::HMONITOR monitor;
  win32::RECT monitorRect;
  win32::RECT workRect;
  int desktopWidth;
  int desktopHeight;
  int dpiX;
  int dpiY;
};

inline constexpr int kMaxDisplays = 16;

struct DisplayTable {
  int setUp;
  int count;
  DisplayRecord displays[kMaxDisplays];
  // The display the user chose (-1: none) and the primary display.
  int userSelection;
  int defaultIndex;
};

extern DisplayTable g_DisplayTable;

// Fills the table from the monitors; logs "ディスプレイ情報のセットアップ開始"
// and the counts. 0.
int Graphics_Display_Setup();
// The selected display: the user's choice when it exists, else the
// primary one; sets the table up first when it is missing. Never null.
const DisplayRecord* Graphics_Display_GetSelected();
// -1 clears the choice.
void Graphics_Display_SetUserSelection(int index);

// Fills in the screen-mode defaults and chooses the full-screen mode: for
// now the requested screen size itself. 0.
int Graphics_Display_ChooseMode();
// The chosen full-screen mode's size (chosen first when needed).
void Graphics_Display_GetChosenModeSize(int* width, int* height);

}  // namespace RuZiv
