// The byte size of stored pixel data, with mip levels and cube faces.
//
// The sizes come from image files, so every sum is made in 64 bits and a
// size beyond kMaxImageBytes is refused.

#include <algorithm>

#include "library/image/base/RzBaseImage_Internal.h"

namespace RuZiv {

namespace {

constexpr int kCubeFaces = 6;

int BlockBytes(int kind) { return kind == kColorKindDxt1 ? 8 : 16; }

bool IsBlockKind(int kind) { return kind >= kColorKindDxt1 && kind <= kColorKindBc7Srgb; }

std::int64_t PlainFaceBytes(const BaseImage* image) {
  std::int64_t level = std::int64_t{image->pitch} * image->height;
  if (image->mipCount < 2) return level;
  std::int64_t total = 0;
  for (int i = 0; i < image->mipCount && level != 0; ++i) {
    total += level;
    level /= 4;
  }
  return total;
}

// Each level halves the real size of the one before and is then rounded up
// to whole blocks, as block-compressed files store their chains: the levels
// of an 18 x 18 image are 18, 9, 4, 2 and 1 pixels wide, 5, 3, 1, 1 and 1
// blocks. Halving the size rounded up to blocks (20, 10, 5, ...) would count
// a third level of 2 x 2 blocks and read past the levels the file holds.
std::int64_t BlockFaceBytes(const BaseImage* image) {
  std::int64_t width = image->width;
  std::int64_t height = image->height;
  const int levels = std::max(image->mipCount, 1);
  std::int64_t total = 0;
  for (int i = 0; i < levels; ++i) {
    if (width == 1 && height == 1) {
      // Every further level is one block.
      total += std::int64_t{levels - i} * BlockBytes(image->format.kind);
      break;
    }
    total += BaseImage_LevelBytes(image, width, height);
    if (total > kMaxImageBytes) return -1;
    width = std::max<std::int64_t>(width / 2, 1);
    height = std::max<std::int64_t>(height / 2, 1);
  }
  return total;
}

}  // namespace

std::int64_t BaseImage_LevelBytes(const BaseImage* image, std::int64_t width, std::int64_t height) {
  const int kind = image->format.kind;
  if (kind == kColorKindPlain) return std::int64_t{image->pitch} * height;
  if (!IsBlockKind(kind)) return -1;
  return (width + 3) / 4 * ((height + 3) / 4) * BlockBytes(kind);
}

std::int64_t BaseImage_FaceBytes(const BaseImage* image) {
  if (image->width < 0 || image->height < 0 || image->pitch < 0) return -1;
  const int kind = image->format.kind;
  std::int64_t bytes = -1;
  if (kind == kColorKindPlain) bytes = PlainFaceBytes(image);
  if (IsBlockKind(kind)) bytes = BlockFaceBytes(image);
  return bytes > kMaxImageBytes ? -1 : bytes;
}

std::int64_t BaseImage_DataSize(const BaseImage* image) {
  const std::int64_t face = BaseImage_FaceBytes(image);
  if (face < 0) return -1;
  const std::int64_t total = image->cubeFlag ? face * kCubeFaces : face;
  return total > kMaxImageBytes ? -1 : total;
}

}  // namespace RuZiv
