#pragma once
// Device contexts, as far as the layer asks them about the screen (user32,
// gdi32), and the stock objects.
//
// BITSPIXEL is the desktop's bytes per pixel times 8: SDL, like the X
// server, calls a 32-bit pixel with 8 unused bits "24 bits deep", which a
// Windows program would take for a 24-bit screen.

#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int VREFRESH = 116;

// The screen's device context (null window) and a window's (window_paint.h)
// both describe the primary screen; a window's device context also draws.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);
// WHITE_BRUSH, BLACK_BRUSH and NULL_BRUSH; null for other numbers.
HGDIOBJ GetStockObject(int object);

}  // namespace win32
