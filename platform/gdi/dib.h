#pragma once
// Device-independent bitmaps (gdi32): memory device contexts, DIB sections
// and drawing a DIB into the section selected into a context.
//
// A device context here is only a slot for one selected bitmap; drawing
// converts the source pixels in memory (dib_pixels.h) and writes them into
// the selected section. Sections are 24- or 32-bit BI_RGB, top-down or
// bottom-up, and zero-filled when made. SetDIBitsToDevice draws a whole
// source picture: source origin (0, 0), start scan 0 and at least all its
// scan lines; banded drawing is not supported and draws nothing.

#include <cstdint>

#include "platform/win32/types.h"
#include "platform/win32/window_types.h"

namespace win32 {

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;

// 40 bytes, laid out as on Windows.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Negative: rows stored top-down.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // Run-length data: the number of data bytes.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Colour-table entries; 0 means 2^biBitCount.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// The colour table (or, for BI_BITFIELDS, the red, green and blue masks)
// follows the header; callers allocate room for as many entries as needed.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

// A new memory device context; `dc` is not consulted.
HDC CreateCompatibleDC(HDC dc);
// FALSE for a context that is not open.
BOOL DeleteDC(HDC dc);
// A section of the header's size and depth (24 or 32 bits, BI_RGB) whose
// zero-filled pixels `*bits` points to; null (and `*bits` null) for any
// other header. `section` and `offset` must be null and 0.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Selects a section (or null) into the context; the previous selection, or
// null for an unknown context or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a section; FALSE for an unknown object or one still selected.
BOOL DeleteObject(HGDIOBJ object);
// Fills a BITMAP for a section: bytes written, 0 for an unknown object or a
// size below sizeof(BITMAP).
int GetObjectA(HGDIOBJ object, int size, void* out);
// Draws the source DIB (1, 4 or 8 bits with a colour table, RLE4, RLE8, 16
// and 32 bits plain or with bit fields, 24 bits) into the selected section
// at (xDest, yDest), clipped to the section and to width x height. The
// number of scan lines drawn, 0 when nothing could be drawn. Plain data
// must hold all rows; run-length data holds biSizeImage bytes.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT colorUse);

}  // namespace win32
