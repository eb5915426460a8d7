// Filling and clearing base images.

#include <algorithm>
#include <cstring>

#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// Writes one value over whole rows, or over the part of a rectangle that lies inside the image.
// The fills pack the colour once before the loop and then store it row by row through
// BaseImage_PixelAt, so pitch bytes beyond the image width stay as they were. Block-compressed
// images and images without pixels are refused with -1 before anything is clipped or written.
struct Span {
  int x, y, width, height;
};

// The rectangle clipped to the image; false when the arguments are refused.
bool ClipRect(const BaseImage* image, int x, int y, int w, int h, Span* out) {
  // A rectangle starting past the right or bottom edge is refused, but one ending left of or above
  // the image passes with an empty span: x = -10, w = 4 gives x1 = 0, x2 = -6 and width 0.
  if (x >= image->width || w <= 0 || y >= image->height || h <= 0) return false;
  const std::int64_t x1 = std::max<std::int64_t>(x, 0);
  const std::int64_t y1 = std::max<std::int64_t>(y, 0);
  // Summed in 64 bits because x = 10 with w = 2147483647 would overflow int; the sum is then
  // limited to the image width.
  const std::int64_t x2 = std::min<std::int64_t>(std::int64_t{x} + w, image->width);
  const std::int64_t y2 = std::min<std::int64_t>(std::int64_t{y} + h, image->height);
  *out = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(std::max<std::int64_t>(x2 - x1, 0)),
          static_cast<int>(std::max<std::int64_t>(y2 - y1, 0))};
  return true;
}

}  // namespace

int BaseImage_Fill(BaseImage* image, int red, int green, int blue, int alpha) {
  if (!BaseImage_HasPlainPixels(image)) return -1;
  const std::uint32_t value = BaseImage_FillValue(image, red, green, blue, alpha);
  for (int y = 0; y < image->height; ++y) {
    if (!FillPixelSpan(BaseImage_PixelAt(image, 0, y), image->format.bytesPerPixel, value,
                       static_cast<std::size_t>(image->width))) {
      break;
    }
  }
  return 0;
}

int BaseImage_FillRect(BaseImage* image, int x, int y, int w, int h, int red, int green, int blue,
                       int alpha) {
  if (!BaseImage_HasPlainPixels(image)) return -1;
  Span span;
  if (!ClipRect(image, x, y, w, h, &span)) return -1;
  const std::uint32_t value = BaseImage_FillValue(image, red, green, blue, alpha);
  for (int row = 0; row < span.height; ++row) {
    if (!FillPixelSpan(BaseImage_PixelAt(image, span.x, span.y + row), image->format.bytesPerPixel, value,
                       static_cast<std::size_t>(span.width))) {
      break;
    }
  }
  return 0;
}

int BaseImage_ClearRect(BaseImage* image, int x, int y, int w, int h) {
  if (!BaseImage_HasPlainPixels(image)) return -1;
  Span span;
  if (!ClipRect(image, x, y, w, h, &span)) return -1;
  const std::size_t rowBytes = static_cast<std::size_t>(span.width) * image->format.bytesPerPixel;
  // Zero bytes clear alpha as well as colour, and select index 0 in a palette image.
  for (int row = 0; row < span.height; ++row)
    std::memset(BaseImage_PixelAt(image, span.x, span.y + row), 0, rowBytes);
  return 0;
}

}  // namespace RuZiv
