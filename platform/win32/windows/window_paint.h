#pragma once
// Painting windows (user32, gdi32): WM_PAINT with BeginPaint and EndPaint,
// and a window's device context, which fills rectangles and copies DIBs
// into the SDL window.
//
// A window's device context draws through a software SDL renderer on the
// window; what was drawn is shown when the device context is released
// (ReleaseDC, EndPaint). A DIB is uploaded to a texture and copied into the
// destination rectangle, stretched by nearest point (COLORONCOLOR) or
// linearly (HALFTONE). The screen's device context (GetDC(nullptr)) draws
// nothing.
//
// A window is marked for repainting when SDL reports it exposed or when
// InvalidateRect asks; WM_PAINT is then posted once (Windows makes it when
// the queue is empty; here it waits behind what is queued). BeginPaint,
// ValidateRect and DefWindowProcA's WM_PAINT clear the mark.

#include <cstdint>
#include <vector>

#include "platform/gdi/types.h"
#include "platform/win32/windows/window_types.h"

namespace win32 {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// The window's device context, with the area to repaint (client
// coordinates); null for a window that is not there.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// `rect` null: the whole client area. `erase` is accepted and ignored.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);

// The stock black and white brushes and solid brushes (gdi's
// CreateSolidBrush); 0 for others or the screen's device context.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// A solid fill of a window's device context: the rectangle (client
// coordinates) and its colour (COLORREF, red in the low byte).
struct SolidFill {
  RECT rect;
  gdi::COLORREF colour;
};
// The solid fills drawn into the window since its client area took its
// present size, oldest first, leaving out those a later fill covers. An
// OpenGL present replaces the whole drawable, so it paints these again
// around its picture, as the window itself would have kept them.
std::vector<SolidFill> SolidFillsOf(HWND window);

inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
// The previous mode; 0 for an unknown device context or mode.
int SetStretchBltMode(HDC dc, int mode);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
// SRCCOPY of the source rectangle (counted from the picture's top row)
// into the destination rectangle. Every DIB form gdi::ReadDibPixels reads;
// top-down 32-bit X8R8G8B8 and 16-bit 5-6-5 or 5-5-5 rows are uploaded as
// they are. Mirroring (negative sizes) is not done. The number of rows
// copied, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const gdi::BITMAPINFO* info, UINT usage, DWORD rop);

// For tests and screenshots: what the window shows, as 0x00RRGGBB rows top
// down. False for a window that never drew.
bool ReadWindowPixels(HWND window, int* width, int* height, std::vector<std::uint32_t>* pixels);

}  // namespace win32
