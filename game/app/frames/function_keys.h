#pragma once
// The function keys every game and every test play offers: F3 debug
// window, F4 window size, F5 frame skip, F7 and F9 test-play lists, F8 the
// window title's information, F9 the cursor lock, F11 full screen (in a
// test play with Shift; alone it reloads the data), and the return to full
// screen after a Windows key took the game out of it.

#include <cstdint>

// 1 when the start found the window-mode setting at -1: F11 then goes to
// the second full-screen mode.
extern std::int32_t g_SecondFullScreenMode;
// A Windows key went down in full screen; the screen is restored once the
// window is active again.
extern std::int32_t g_FullScreenRestorePending;

// Handles the function keys pressed in this frame, in the order F3, F4, F5,
// F8, F7, F9, F11, then the full-screen return.
void HandleFunctionKeys();
