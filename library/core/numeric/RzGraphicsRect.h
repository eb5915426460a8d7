#pragma once
// Rectangles of the drawing code: left, top, right, bottom as signed
// 32-bit values, right and bottom exclusive.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Clips `rect` in place: an inverted rectangle first collapses to zero
// size (right = left, bottom = top), then bottom, top, right and left are
// each clamped into the clip rectangle. An empty result has left = right
// or top = bottom. 0.
int Rect_ClipToRect(win32::RECT* rect, const win32::RECT* clip);

}  // namespace RuZiv
