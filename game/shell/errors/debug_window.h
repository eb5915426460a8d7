#pragma once
// The test-play debug window beside the game window: a modeless dialog whose
// read-only log view shows the tail of the debug log, with a key hint and a
// button that saves the whole log to DebugLog.txt and opens it. The dialog's
// messages arrive through the layer's message pump, on the main thread.
//
// Opening and closing also note their call in the layer's call record,
// which the function-key tests follow.

#include "platform/win32/windows/window_types.h"

// The dialog, or null while it is closed or could not be made (no display);
// the refresh then does nothing.
extern win32::HWND g_DebugWindow;

// Opens the window beside the game window; the log starts empty with it.
void OpenDebugWindow(win32::HINSTANCE instance);
void CloseDebugWindow();
// Shows the log's tail in the open window, scrolled to its last line at the
// same horizontal position; clears g_DebugLogChanged in every case.
void RefreshDebugWindow();
