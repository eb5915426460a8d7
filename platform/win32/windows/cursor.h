#pragma once
// The mouse cursor (user32): the display count of ShowCursor, the cursor
// image of SetCursor, the cursor position and its confinement, shown
// through SDL.
//
// The cursor is drawn while the display count is 0 or more and a cursor is
// set. Positions are screen pixels. Where SDL cannot move the real pointer
// (the dummy video driver), SetCursorPos keeps the position and
// GetCursorPos reports it until the pointer can be moved again.

#include "platform/win32/windows/window_types.h"

namespace win32 {

// The new display count.
int ShowCursor(BOOL show);
// The previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Only the system's cursors (null instance) load: IDC_ARROW and the other
// numbered ones all look like the arrow here.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Confines the cursor to a rectangle of the screen; null frees it. SDL
// confines a pointer only within a window of its own, so each of our
// windows gets the part of the rectangle over its client area (as SDL's
// mouse rectangle), renewed whenever the window moves or changes size; a
// window the rectangle misses leaves the pointer free.
BOOL ClipCursor(const RECT* rect);

// For tests: whether the cursor is drawn now, and back to the start state
// (count 0, the arrow, the position from SDL, no confinement).
bool IsCursorDrawn();
void ResetCursorState();

}  // namespace win32
