#pragma once
// Reading the pixels of a DIB (a BITMAPINFO and its bits) as 0x00RRGGBB
// values, top row first, whatever the stored depth, compression and row
// order: what drawing a DIB into a section needs.

#include <cstdint>
#include <vector>

#include "platform/gdi/types.h"

namespace gdi {

// Supported: 1, 4 and 8 bits with a colour table (biClrUsed entries, or
// 2^bits when it is 0 or larger; indices past the table are black), RLE8
// with 8 and RLE4 with 4 bits (biSizeImage data bytes, bottom-up or
// top-down), 16 bits X1R5G5B5, 24 bits, 32 bits X8R8G8B8, and 16 or 32 bits
// with BI_BITFIELDS masks after the 40-byte header (fields narrower than 8
// bits are scaled, v x 255 / (2^width - 1); wider ones keep their top 8
// bits). The colour table starts biSize bytes into the header. Plain rows
// are the row's bits rounded up to 4 bytes and all |biHeight| rows must be
// there. False for any other header or a size above 2^28 pixels.
bool ReadDibPixels(const BITMAPINFO* info, const void* bits, std::vector<std::uint32_t>* pixels);

}  // namespace gdi
