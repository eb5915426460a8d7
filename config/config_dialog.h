#pragma once
// The settings dialog: graphics mode, Direct3D version, screen mode, frame
// skip, music and sound effects, read from Game.ini when it opens and
// written back by Apply and OK. Cancel and the close box write nothing.

#include <string>

#include "platform/win32/dialogs/dialog.h"

struct ConfigDialog {
  // The Game.ini the dialog reads and writes (a Windows path).
  std::string gameIniPath;
};

// The dialog procedure; WM_INITDIALOG's lParam is the ConfigDialog, which
// must outlive the dialog.
win32::INT_PTR ConfigDialogProc(win32::HWND dialog, win32::UINT message, win32::WPARAM wParam,
                                win32::LPARAM lParam);

// Runs the dialog modally over the Game.ini beside the program (see
// ConfigGetExeFolder). The program's exit code: 0 however the dialog
// closed, 1 when it could not be shown.
int RunConfigApp();
