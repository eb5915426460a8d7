// Mirroring base images in place, and the highest palette index in use.

#include <algorithm>

#include "library/image/base/RzBaseImage_Internal.h"

namespace RuZiv {

namespace {

// Mirrors an image in place by swapping pixels or whole rows from the outer edges towards the
// middle, and separately scans 8-bit images for their largest index.
void SwapBytes(std::uint8_t* a, std::uint8_t* b, int count) { std::swap_ranges(a, a + count, b); }

}  // namespace

int BaseImage_FlipHorizontal(BaseImage* image) {
  if (image->width == 0 || image->height == 0) return -1;
  if (!BaseImage_HasPlainPixels(image)) return -1;
  const int bytes = image->format.bytesPerPixel;
  if (bytes < 1 || bytes > 4) return 0;
  for (int y = 0; y < image->height; ++y) {
    // Stops at half the width, since going on would swap the pairs back: width 5 swaps 0 with 4
    // and 1 with 3, and column 2 stays.
    for (int i = 0; i < image->width / 2; ++i) {
      SwapBytes(BaseImage_PixelAt(image, i, y), BaseImage_PixelAt(image, image->width - 1 - i, y), bytes);
    }
  }
  return 0;
}

int BaseImage_FlipVertical(BaseImage* image) {
  if (!BaseImage_HasPlainPixels(image)) return -1;
  const int bytes = image->format.bytesPerPixel;
  if (bytes < 1 || bytes > 4) return 0;
  for (int i = 0; i < image->height / 2; ++i) {
    // Swaps the pixel bytes of the two rows and leaves the pitch padding where it is.
    SwapBytes(BaseImage_PixelAt(image, 0, i), BaseImage_PixelAt(image, 0, image->height - 1 - i),
              image->width * bytes);
  }
  return 0;
}

int BaseImage_PaletteMaxIndex(const BaseImage* image) {
  if (!BaseImage_HasPlainPixels(image) || image->format.bytesPerPixel != 1) return -1;
  int highest = 0;
  for (int y = 0; y < image->height; ++y) {
    const std::uint8_t* row = BaseImage_PixelAt(image, 0, y);
    for (int x = 0; x < image->width; ++x) {
      // No byte exceeds 255, so the scan can end here.
      if (row[x] == 255) return 255;
      highest = std::max<int>(highest, row[x]);
    }
  }
  return highest;
}

}  // namespace RuZiv
