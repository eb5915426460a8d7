// Least body until the image savers and bitmap functions are built: no
// image can be turned into a bitmap yet.

#include "library/image/savers/RzImageBitmap.h"

namespace RuZiv {

int BaseImage_ToBitmapInfo(BaseImage* /*image*/, gdi::BITMAPINFO* /*header*/, void** outBits,
                           int /*forceCopy*/, int /*forceTrueColour*/) {
  if (outBits != nullptr) *outBits = nullptr;
  return -1;
}

}  // namespace RuZiv
