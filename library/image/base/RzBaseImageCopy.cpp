// Copying between base images with format conversion, and the conversion
// to premultiplied A8R8G8B8.

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/image/base/RzBaseImage_Internal.h"

namespace RuZiv {

namespace {

// Moves a negative start to 0, moving the other side's start and shrinking
// the length by the same amount.
void ClipStart(std::int64_t& start, std::int64_t& other, std::int64_t& length) {
  // A start of -3 with the other side at 10 and a length of 8 becomes start 0, other side 13 and
  // length 5.
  if (start < 0) {
    other -= start;
    length += start;
    start = 0;
  }
}

// True only for the exact layout the premultiply loop of BaseImage_ToARGB8 expects, so such an
// image is changed in its own buffer without a copy.
bool IsExactArgb8(const ColorFormat& f) {
  return f.colorBits == 32 && f.bytesPerPixel == 4 && f.channelCount == 0 && f.isFloat == 0 &&
         f.unusedMask == 0 && f.alphaMask == 0xFF000000 && f.redMask == 0x00FF0000 &&
         f.greenMask == 0x0000FF00 && f.blueMask == 0x000000FF;
}

// Replaces the image by an A8R8G8B8 copy of it; the old image stays as it
// was when the new one cannot be made.
int ReplaceWithArgb8(BaseImage* image) {
  // Holds the only pointer to the old pixels while the creator overwrites the record.
  BaseImage old = *image;
  if (BaseImage_CreateARGB8(old.width, old.height, image) != 0) {
    *image = old;
    return -1;
  }
  if (BaseImage_CopyRect(0, 0, old.width, old.height, 0, 0, &old, image) != 0) {
    // Only the new buffer is freed here; the restored record owns the old one again.
    Memory_Free(image->pixels);
    *image = old;
    return -1;
  }
  // The old pixels go last, once the copy has succeeded, since the copy reads from them.
  Memory_Free(old.pixels);
  return 0;
}

}  // namespace

int BaseImage_CopyRect(int sourceX, int sourceY, int width, int height, int destinationX, int destinationY,
                       BaseImage* source, BaseImage* destination) {
  if (BaseImage_EnsurePlain(source) != 0 || BaseImage_EnsurePlain(destination) != 0) return -1;
  std::int64_t sx = sourceX, sy = sourceY, dx = destinationX, dy = destinationY, w = width, h = height;
  // Starts are clipped before the far edges, because the limits below depend on the moved starts.
  // Copying 8 pixels from sourceX -3 to destinationX 10 gives sx 0, dx 13, w 5; a destination 16
  // wide then cuts w to 3.
  ClipStart(sx, dx, w);
  ClipStart(sy, dy, h);
  ClipStart(dx, sx, w);
  ClipStart(dy, sy, h);
  w = std::min({w, destination->width - dx, source->width - sx});
  h = std::min({h, destination->height - dy, source->height - sy});
  // A rectangle wholly outside either image is a success with nothing to copy. It must be caught
  // here, as the converter answers -1 for an empty rectangle.
  if (w <= 0 || h <= 0) return 0;
  if (source->pixels == nullptr || destination->pixels == nullptr) return -1;
  const ImageRect rect{static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy),
                       static_cast<std::int32_t>(sx + w), static_cast<std::int32_t>(sy + h)};
  // The converter does not clip and relies on the limits above.
  const int result = BaseImage_ConvertRect(
      destination->pixels, destination->pitch, &destination->format, source->pixels, source->pitch,
      &source->format, nullptr, 0, nullptr, static_cast<int>(dx), static_cast<int>(dy), &rect, 0, 0, 0, 0, 1);
  // A plain 8-bit copy returns the highest index copied, so positive results are folded into 0.
  return result < 0 ? -1 : 0;
}

int BaseImage_CopyAll(int destinationX, int destinationY, BaseImage* source, BaseImage* destination) {
  return BaseImage_CopyRect(0, 0, source->width, source->height, destinationX, destinationY, source,
                            destination);
}

int BaseImage_ToARGB8(BaseImage* image) {
  // An image without alpha is left in its own format and still reports success.
  if (image->format.alphaWidth == 0) return 0;
  if (BaseImage_EnsurePlain(image) != 0) return -1;
  if (!IsExactArgb8(image->format) && ReplaceWithArgb8(image) != 0) return -1;
  // An image already in the exact layout skips the copy, so its pixels have not been checked until
  // now.
  if (image->pixels == nullptr) return -1;
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* p = BaseImage_PixelAt(image, 0, y);
    for (int x = 0; x < image->width; ++x, p += 4) {
      // The tables from BaseImage_Initialize must be built by now. Alpha 128 turns a colour byte
      // of 200 into 100, and alpha itself stays. Nothing records that this was done: a second call
      // would turn the 100 into 50.
      const std::uint8_t* mul = g_AlphaMulTable[p[3]];
      p[0] = mul[p[0]];
      p[1] = mul[p[1]];
      p[2] = mul[p[2]];
    }
  }
  return 0;
}

}  // namespace RuZiv
