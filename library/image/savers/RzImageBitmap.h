#pragma once
// Moving base images into the Windows bitmap world and back: bitmap
// headers and bits for the loading pipeline's DIB output and for graphs
// made from a caller's bitmap, and DIB sections drawn from them.

#include "library/image/base/RzBaseImage.h"
#include "platform/gdi/types.h"

namespace RuZiv {

// Fills `header` (room for the header and 256 colours: a top-down 8-bit
// DIB with the palette for palette images unless forceTrueColour, else
// 24-bit) and points *outBits at the bits: 1 when they are a new buffer the
// caller frees, `forceCopy` (only when it is not 1) when they are the
// image's own pixels, whose layout already is the DIB's; -1 on failure.
int BaseImage_ToBitmapInfo(BaseImage* image, gdi::BITMAPINFO* header, void** outBits, int forceCopy,
                           int forceTrueColour);
// Makes outImage from a BITMAPINFO and its bits. Top-down 16-, 24- and
// 32-bit headers (BI_RGB or BI_BITFIELDS) are taken directly: with copy 1
// the image owns a copy of the bits (1), otherwise it points at them
// (result `copy`); top-down 32-bit BI_RGB is refused (-1). Every other
// header is drawn through the system into an R8G8B8 image (1).
int BaseImage_FromBitmapInfo(const gdi::BITMAPINFO* header, const void* bits, BaseImage* outImage, int copy);
// A top-down DIB section holding the header's picture: 8-bit pictures
// keep their colour table, all others become 24-bit. Null on failure.
// Mirroring and a target format are not offered (every caller passes 0
// and none); both are ignored.
gdi::HBITMAP CreateDIBGraph(const gdi::BITMAPINFO* header, const void* bits, int mirror, ColorFormat* format);

}  // namespace RuZiv
