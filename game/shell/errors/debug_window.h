#pragma once
// The test-play debug window beside the game window, showing the tail of
// the debug log.
//
// So far without the dialog: opening empties the log and marks it changed
// and, like closing, sets the open state and notes the call in the layer's
// call record; the refresh only takes the change mark. The dialog, its log
// view and its save button come with the dialog stand-in.

#include "platform/win32/windows/window_types.h"

// Opens the window; the log starts empty with it.
void OpenDebugWindow(win32::HINSTANCE instance);
void CloseDebugWindow();
// Shows the log's tail in the open window; clears g_DebugLogChanged in every case.
void RefreshDebugWindow();
