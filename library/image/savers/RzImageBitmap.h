#pragma once
// Moving base images into the Windows bitmap world.

#include "library/image/base/RzBaseImage.h"
#include "platform/gdi/types.h"

namespace RuZiv {

// Fills `header` (room for the header and 256 colours) and points *outBits
// at the bits: 1 when they are a new buffer the caller frees, 0 when they
// are the image's own pixels, -1 on failure.
int BaseImage_ToBitmapInfo(BaseImage* image, gdi::BITMAPINFO* header, void** outBits, int forceCopy,
                           int forceTrueColour);

}  // namespace RuZiv
