#pragma once
// Memory device contexts, DIB sections and the object calls of gdi32 that
// the fonts and the image decoders make. Only memory device contexts
// (CreateCompatibleDC) take objects and draw (TextOutW, SetDIBitsToDevice
// in dib.h); the screen's device context (win32::GetDC) serves the font
// enumeration only.

#include "platform/gdi/types.h"

namespace gdi {

// A memory device context with the stock font and a 1 x 1 bitmap selected.
// The device given is not looked at.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory device context, or a display one made by CreateDCA.
BOOL DeleteDC(HDC dc);
// Selects a font or a bitmap; returns the object selected before, null for
// an invalid device context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fonts, bitmaps and brushes. Stock objects stay (TRUE); an invalid handle, and a
// bitmap still selected into a device context, give FALSE.
BOOL DeleteObject(HGDIOBJ object);
// A font gives its LOGFONTW, a bitmap its BITMAP (bmBits set for a DIB
// section); a buffer of null returns the size needed. 0 on failure or when
// the buffer is too small.
int GetObjectW(HGDIOBJ object, int bufferSize, void* buffer);
// Bitmaps only (the font's record would need the narrow code page).
int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer);

// A bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel, BI_RGB, DIB_RGB_COLORS,
// rows padded to 4 bytes, zero-filled; a negative height is top-down. The
// palette (for up to 8 bits) is taken from the info. Sides of up to 32768
// pixels, or any shape of at most 2 GiB of pixels. No file mappings.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);

// A brush that fills with one colour (0x00BBGGRR), until DeleteObject.
HBRUSH CreateSolidBrush(COLORREF color);
// The colour of a brush made by CreateSolidBrush; false for any other
// handle.
bool SolidBrushColor(HGDIOBJ brush, COLORREF* color);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
// OPAQUE or TRANSPARENT; returns the mode before, 0 on failure.
int SetBkMode(HDC dc, int mode);

}  // namespace gdi
