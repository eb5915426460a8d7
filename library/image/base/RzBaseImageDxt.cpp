// Expanding DXT1-DXT5 block-compressed images into A8R8G8B8 pixels.
//
// Stored data holds (width + 3) / 4 blocks per row and (height + 3) / 4
// rows of blocks, so partial blocks at the right and bottom are decoded
// too and only their pixels inside the image are written: every pixel of
// the new buffer is defined, and each row of blocks is read from where it
// is stored.

#include "library/core/memory/RzMemory.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

constexpr int kCubeFaces = 6;

struct Bgra {
  std::uint8_t b, g, r, a;
};

// A decoded block: 16 pixels, row-major.
struct Block {
  Bgra pixels[16];
};

Bgra ExpandR5G6B5(std::uint32_t c) {
  return {static_cast<std::uint8_t>((c & 0x1F) * 255 / 31),
          static_cast<std::uint8_t>(((c >> 5) & 0x3F) * 255 / 63),
          static_cast<std::uint8_t>(((c >> 11) & 0x1F) * 255 / 31), 255};
}

Bgra Mix(Bgra c0, Bgra c1, int w0, int w1, int divisor, std::uint8_t alpha) {
  return {static_cast<std::uint8_t>((w0 * c0.b + w1 * c1.b) / divisor),
          static_cast<std::uint8_t>((w0 * c0.g + w1 * c1.g) / divisor),
          static_cast<std::uint8_t>((w0 * c0.r + w1 * c1.r) / divisor), alpha};
}

// The colour half of every block; DXT1 alone may use the three-colour
// palette with a transparent fourth entry.
void DecodeColors(const std::uint8_t* data, bool dxt1, Block* block) {
  const std::uint32_t raw0 = LoadPixel16(data);
  const std::uint32_t raw1 = LoadPixel16(data + 2);
  const std::uint32_t indices = LoadPixel32(data + 4);
  Bgra palette[4];
  palette[0] = ExpandR5G6B5(raw0);
  palette[1] = ExpandR5G6B5(raw1);
  if (!dxt1 || raw0 > raw1) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3, 255);
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3, 255);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2, 255);
    palette[3] = palette[2];
    palette[3].a = 0;
  }
  for (int i = 0; i < 16; ++i) block->pixels[i] = palette[(indices >> (2 * i)) & 3];
}

// DXT2/DXT3: 4 bits of alpha per pixel.
void DecodeExplicitAlpha(const std::uint8_t* data, Block* block) {
  const std::uint32_t words[2] = {LoadPixel32(data), LoadPixel32(data + 4)};
  for (int i = 0; i < 16; ++i) {
    block->pixels[i].a = static_cast<std::uint8_t>(((words[i / 8] >> (4 * (i % 8))) & 0xF) * 17);
  }
}

// DXT4/DXT5: two endpoints and 3-bit indices into eight values.
void DecodeInterpolatedAlpha(const std::uint8_t* data, Block* block) {
  const int a0 = data[0];
  const int a1 = data[1];
  int palette[8] = {a0, a1};
  if (a0 > a1) {
    for (int i = 1; i <= 6; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i <= 4; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  const std::uint32_t groups[2] = {LoadPixel24(data + 2), LoadPixel24(data + 5)};
  for (int i = 0; i < 16; ++i) {
    block->pixels[i].a = static_cast<std::uint8_t>(palette[(groups[i / 8] >> (3 * (i % 8))) & 7]);
  }
}

// Undoes premultiplied colour. Fully transparent pixels lose their colour
// in DXT2 and keep it in DXT4.
void Unpremultiply(Block* block, bool clearTransparent) {
  for (Bgra& p : block->pixels) {
    if (p.a == 0) {
      if (clearTransparent) p.b = p.g = p.r = 0;
      continue;
    }
    auto undo = [a = p.a](std::uint8_t c) -> std::uint8_t {
      const int v = c * 255 / a;
      return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    p.b = undo(p.b);
    p.g = undo(p.g);
    p.r = undo(p.r);
  }
}

void DecodeBlock(int kind, const std::uint8_t* data, Block* block) {
  if (kind == kColorKindDxt1) {
    DecodeColors(data, true, block);
    return;
  }
  DecodeColors(data + 8, false, block);
  if (kind == kColorKindDxt2 || kind == kColorKindDxt3) {
    DecodeExplicitAlpha(data, block);
  } else {
    DecodeInterpolatedAlpha(data, block);
  }
  if (kind == kColorKindDxt2) Unpremultiply(block, true);
  if (kind == kColorKindDxt4) Unpremultiply(block, false);
}

// One face's top level into rows of width x 4 bytes.
void DecodeFace(int kind, int width, int height, const std::uint8_t* data, std::uint8_t* out) {
  const int blockBytes = kind == kColorKindDxt1 ? 8 : 16;
  const int blocksWide = (width + 3) / 4;
  const int blocksHigh = (height + 3) / 4;
  const std::int64_t pitch = std::int64_t{width} * 4;
  Block block;
  for (int by = 0; by < blocksHigh; ++by) {
    for (int bx = 0; bx < blocksWide; ++bx) {
      DecodeBlock(kind, data + (std::int64_t{by} * blocksWide + bx) * blockBytes, &block);
      for (int row = 0; row < 4 && by * 4 + row < height; ++row) {
        for (int column = 0; column < 4 && bx * 4 + column < width; ++column) {
          const Bgra& p = block.pixels[row * 4 + column];
          std::uint8_t* o = out + (std::int64_t{by} * 4 + row) * pitch + (std::int64_t{bx} * 4 + column) * 4;
          o[0] = p.b;
          o[1] = p.g;
          o[2] = p.r;
          o[3] = p.a;
        }
      }
    }
  }
}

}  // namespace

int BaseImage_DecodeDxt(BaseImage* image, int freeCompressed) {
  const int kind = image->format.kind;
  if (kind == kColorKindPlain) return 0;
  if (kind < kColorKindDxt1 || kind > kColorKindDxt5) return -1;
  if (image->pixels == nullptr || image->width < 0 || image->height < 0) return -1;
  const std::int64_t faceStride = BaseImage_FaceBytes(image);
  const int faces = image->cubeFlag ? kCubeFaces : 1;
  if (faceStride < 0 || !ImageBytesFit(image->width, image->height, std::int64_t{4} * faces)) return -1;
  const std::int64_t faceOut = std::int64_t{image->width} * 4 * image->height;
  auto* expanded =
      static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(faceOut * faces), __FILE__, __LINE__));
  if (expanded == nullptr) return -1;
  for (int face = 0; face < faces; ++face) {
    DecodeFace(kind, image->width, image->height, image->pixels + face * faceStride,
               expanded + face * faceOut);
  }
  if (freeCompressed) Memory_Free(image->pixels);
  image->pixels = expanded;
  ColorFormat_InitARGB8(&image->format);
  image->pitch = image->width * 4;
  // Only the top level of each face is kept.
  if (image->mipCount > 1) image->mipCount = 1;
  return 0;
}

}  // namespace RuZiv
