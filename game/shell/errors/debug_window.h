#pragma once
// The test-play debug window beside the game window, showing the tail of
// the debug log.
//
// So far only its open state: opening and closing set and clear
// g_DebugWindowOpen and note the call in the layer's call record; the
// dialog itself comes with the rest of the debug window.

#include "platform/win32/windows/window_types.h"

void OpenDebugWindow(win32::HINSTANCE instance);
void CloseDebugWindow();
