// Clearing and copying rectangles of memory images.

#include "library/core/numeric/RzGraphicsRect.h"
#include "library/image/formats/RzPixelBytes.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// Fills or copies a rectangle of pixels directly in image memory, with no clip state or blending.
// Both functions call MemImgMarkPixelsChanged before they write, so that runs and premultiplied
// pixels derived from the old contents are not used again. They treat a rectangle that sticks out
// differently: the clear cuts it to the image, while the copy refuses it with -1 and leaves the
// destination alone.
void MemImgClearRect(MEMIMG* image, const win32::RECT* rect, std::uint32_t value) {
  if (MemImgIsValid(image) == 0) return;
  const win32::RECT whole{0, 0, image->width, image->height};
  win32::RECT area = rect != nullptr ? *rect : whole;
  Rect_ClipToRect(&area, &whole);
  const int bytes = image->shared->format->bytesPerPixel;
  if (area.left >= area.right || area.top >= area.bottom) return;
  if (bytes != 1 && bytes != 2 && bytes != 4) return;
  MemImgMarkPixelsChanged(image);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = image->pixels + std::int64_t{y} * image->shared->pitch + std::int64_t{area.left} * bytes;
    FillPixelSpan(row, bytes, value, static_cast<std::size_t>(area.right - area.left));
  }
}

// Nothing is cut to fit: a rectangle 10 pixels wide at destX 95 of a destination 100 wide ends at
// 105, so the call returns -1.
int MemImgCopyRect(MEMIMG* dest, const MEMIMG* source, const win32::RECT* rect, int destX, int destY) {
  if (MemImgIsValid(dest) == 0 || MemImgIsValid(source) == 0) return -1;
  const ImageRect from = rect != nullptr ? ImageRect{rect->left, rect->top, rect->right, rect->bottom}
                                         : ImageRect{0, 0, source->width, source->height};
  // The converter does not clip: both rectangles must lie inside.
  if (from.left < 0 || from.top < 0 || from.right > source->width || from.bottom > source->height ||
      destX < 0 || destY < 0 || std::int64_t{destX} + (std::int64_t{from.right} - from.left) > dest->width ||
      std::int64_t{destY} + (std::int64_t{from.bottom} - from.top) > dest->height) {
    return -1;
  }
  // Comes after the checks, so a refused copy keeps the derived data valid.
  MemImgMarkPixelsChanged(dest);
  return BaseImage_ConvertRect(dest->pixels, dest->shared->pitch, dest->shared->format, source->pixels,
                               source->shared->pitch, source->shared->format, nullptr, 0, nullptr, destX, destY,
                               &from, 0, 0, 0, 0, 0);
}

}  // namespace RuZiv
