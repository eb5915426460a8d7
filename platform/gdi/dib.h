#pragma once
// Drawing a device-independent bitmap (a BITMAPINFO and its bits) into the
// DIB section selected into a memory device context (dc.h).
//
// The source pixels are converted in memory (dib_pixels.h) and written into
// the selected section, which must be of 24 or 32 bits. A whole source
// picture is drawn: source origin (0, 0), start scan 0 and at least all its
// scan lines; banded drawing is not supported and draws nothing.

#include "platform/gdi/types.h"

namespace gdi {

// Draws the source DIB (1, 4 or 8 bits with a colour table, RLE4, RLE8, 16
// and 32 bits plain or with bit fields, 24 bits) into the selected section
// at (xDest, yDest), clipped to the section and to width x height. The
// number of scan lines drawn, 0 when nothing could be drawn (an unknown
// context, a selected bitmap of another depth, an unsupported source).
// Plain data must hold all rows; run-length data holds biSizeImage bytes.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT colorUse);

}  // namespace gdi
