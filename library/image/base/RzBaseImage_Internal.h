#pragma once
// Helpers the base-image sources share.

#include <cstdint>

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// Fills, clears, flips and drawing need plain pixels: a block-compressed
// buffer is smaller than width x height pixels.
inline bool BaseImage_HasPlainPixels(const BaseImage* image) {
  return image->pixels != nullptr && image->format.kind == kColorKindPlain;
}

inline std::uint8_t* BaseImage_PixelAt(const BaseImage* image, int x, int y) {
  return image->pixels + std::int64_t{y} * image->pitch + std::int64_t{x} * image->format.bytesPerPixel;
}

// The value the fills write: palette images take the red argument itself
// as the index.
inline std::uint32_t BaseImage_FillValue(const BaseImage* image, int red, int green, int blue, int alpha) {
  if (image->format.bytesPerPixel == 1) return static_cast<std::uint32_t>(red);
  return ColorFormat_PackColor(&image->format, red, green, blue, alpha);
}

// Expands a block-compressed image (freeing the compressed data) so that
// its pixels can be read or written; 0 for plain images.
inline int BaseImage_EnsurePlain(BaseImage* image) {
  if (image->format.kind == kColorKindPlain) return 0;
  return BaseImage_DecodeDxt(image, 1);
}

// Bytes of one stored level: pitch x height for plain kinds, 4x4 blocks
// (rounded up) for block-compressed kinds 1 to 7; -1 for other kinds.
std::int64_t BaseImage_LevelBytes(const BaseImage* image, std::int64_t width, std::int64_t height);
// Bytes of one face with all its stored levels; -1 for other kinds or
// when the size does not fit kMaxImageBytes.
std::int64_t BaseImage_FaceBytes(const BaseImage* image);

}  // namespace RuZiv
