// Creating, viewing and releasing base images.

#include "library/image/base/RzBaseImage.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

namespace {

// Sets the size and allocates pitch x height bytes for the format already
// in the record.
int AllocatePixels(int width, int height, BaseImage* image) {
  image->width = width;
  image->height = height;
  // Cleared before the first check that can fail, so releasing the image after a failure frees
  // nothing. A buffer the record held before is not freed here; the caller must have released it.
  image->pixels = nullptr;
  image->mipCount = 0;
  image->cubeFlag = 0;
  if (width < 0 || height < 0) return -1;
  // Rounds the row up to a multiple of 4: 5 pixels of 3 bytes are 15 bytes, (15 + 3) / 4 * 4 = 16.
  const std::int64_t pitch = (std::int64_t{width} * image->format.bytesPerPixel + 3) / 4 * 4;
  if (pitch * height > kMaxImageBytes) return -1;
  image->pitch = static_cast<std::int32_t>(pitch);
  image->pixels =
      static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(pitch * height), __FILE__, __LINE__));
  return image->pixels ? 0 : -1;
}

}  // namespace

int BaseImage_CreateLike(int width, int height, const ColorFormat* format, BaseImage* image) {
  // The format goes in first because AllocatePixels reads bytesPerPixel from the record.
  image->format = *format;
  return AllocatePixels(width, height, image);
}

int BaseImage_CreateARGB8(int width, int height, BaseImage* image) {
  ColorFormat_InitARGB8(&image->format);
  return AllocatePixels(width, height, image);
}

int BaseImage_CreateXRGB8(int width, int height, BaseImage* image) {
  ColorFormat_InitXRGB8(&image->format);
  return AllocatePixels(width, height, image);
}

int BaseImage_CreateRgb332(int width, int height, BaseImage* image, int withAlpha) {
  ColorFormat_InitRgb332Palette8(&image->format, withAlpha);
  return AllocatePixels(width, height, image);
}

int BaseImage_CreateFloat4x32(int width, int height, BaseImage* image) {
  // Unlike the creators above, this one clears the whole format record, so nothing of an earlier
  // format survives. The 16 bytes per pixel are four channels of 32 bits.
  std::memset(&image->format, 0, sizeof(image->format));
  image->format.channelCount = 4;
  image->format.bitsPerChannel = 32;
  image->format.isFloat = 1;
  image->format.bytesPerPixel = 16;
  return AllocatePixels(width, height, image);
}

int BaseImage_SubView(const BaseImage* source, int x1, int y1, int x2, int y2, BaseImage* view) {
  if (x1 < 0 || y1 < 0 || x1 >= x2 || y1 >= y2 || x2 > source->width || y2 > source->height) return -1;
  if (source->format.kind != kColorKindPlain || source->mipCount != 1) return -1;
  *view = *source;
  view->width = x2 - x1;
  view->height = y2 - y1;
  // The view keeps the source's pitch, so its rows step through the source's buffer. With 4-byte
  // pixels and a pitch of 64, x1 = 2 and y1 = 3 start at 8 + 192 = 200 bytes.
  view->pixels =
      source->pixels + std::int64_t{x1} * source->format.bytesPerPixel + std::int64_t{y1} * source->pitch;
  return 0;
}

int BaseImage_Release(BaseImage* image) {
  if (image->pixels) Memory_Free(image->pixels);
  // With the pointer cleared, a second release of the same record does nothing; copies of the
  // record still point at the freed buffer.
  std::memset(image, 0, sizeof(*image));
  return 0;
}

}  // namespace RuZiv
