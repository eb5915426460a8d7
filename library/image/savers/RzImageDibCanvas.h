#pragma once
// Drawing any DIB through the system's DIB functions into a 24-bit
// top-down picture: the way bitmap variants without a path of their own
// (bottom-up rows, palettes, run lengths, bit fields) become R8G8B8 images.

#include "library/image/base/RzBaseImage.h"
#include "platform/gdi/types.h"

namespace RuZiv {

inline constexpr int kDibDrawFailed = -1;
inline constexpr int kDibDrewNothing = -2;

// Draws width x height pixels of the DIB `info` + `bits` into a new R8G8B8
// image (pitch: width x 3 rounded up to 4). 0; kDibDrawFailed after the
// log line when the section or the pixel buffer cannot be made;
// kDibDrewNothing when the system drew no line (damaged data). `image`
// gets its pixels only on success.
int Dib_DrawToRgb8(const gdi::BITMAPINFO* info, const void* bits, int width, int height, BaseImage* image);

}  // namespace RuZiv
