/*
 * Turns 4x4 texel blocks into plain RGBA bytes. DecodeBlocks walks the block grid, has each block
 * decoded into 16 texels, and copies those inside the image. A BC1 block is 8 bytes of colour
 * alone; the other formats put 8 bytes of alpha before the colour half.
 */
#include "platform/opengl/bc_decode.h"

namespace opengl {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

unsigned Read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Repeats each channel's top bits in the low ones, so that the range ends stay exact: 31 becomes
// 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
Rgba Expand565(unsigned c) {
  const unsigned r = (c >> 11) & 31;
  const unsigned g = (c >> 5) & 63;
  const unsigned b = c & 31;
  return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
          static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
}

// Weighted mean, rounded to nearest by adding half of `sum`, which must equal wa + wb. Mix(255, 0,
// 2, 1, 3) is 511 / 3 = 170.
std::uint8_t Mix(unsigned a, unsigned b, unsigned wa, unsigned wb, unsigned sum) {
  return static_cast<std::uint8_t>((a * wa + b * wb + sum / 2) / sum);
}

// The colour half of a block: two 5:6:5 end points and 2-bit indices. Only
// BC1 knows the three-colour mode with transparent black.
void DecodeColours(const std::uint8_t* block, bool threeColourMode, Rgba out[16]) {
  const unsigned c0 = Read16(block);
  const unsigned c1 = Read16(block + 2);
  Rgba palette[4] = {Expand565(c0), Expand565(c1), {}, {}};
  const Rgba& a = palette[0];
  const Rgba& b = palette[1];
  // The order of the raw 16-bit end points selects the mode, so they are compared before
  // expansion.
  if (c0 > c1 || !threeColourMode) {
    palette[2] = {Mix(a.r, b.r, 2, 1, 3), Mix(a.g, b.g, 2, 1, 3), Mix(a.b, b.b, 2, 1, 3), 255};
    palette[3] = {Mix(a.r, b.r, 1, 2, 3), Mix(a.g, b.g, 1, 2, 3), Mix(a.b, b.b, 1, 2, 3), 255};
  } else {
    palette[2] = {Mix(a.r, b.r, 1, 1, 2), Mix(a.g, b.g, 1, 1, 2), Mix(a.b, b.b, 1, 1, 2), 255};
    palette[3] = {0, 0, 0, 0};
  }
  // The first texel has the lowest two bits: a first index byte of 0xE4 gives the top row palette
  // entries 0, 1, 2, 3. The last byte is widened because shifting it by 24 as an int could reach
  // the sign bit.
  std::uint32_t indices =
      block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
  for (int i = 0; i < 16; ++i, indices >>= 2) out[i] = palette[indices & 3];
}

void DecodeExplicitAlpha(const std::uint8_t* block, Rgba out[16]) {
  for (int i = 0; i < 16; ++i) {
    // The low nibble comes first; times 17 spreads 0..15 over 0..255, so 8 becomes 136.
    const unsigned nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
    out[i].a = static_cast<std::uint8_t>(nibble * 17);
  }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, Rgba out[16]) {
  const unsigned a0 = block[0];
  const unsigned a1 = block[1];
  unsigned palette[8] = {a0, a1};
  if (a0 > a1) {
    // Six steps between the end points, rounded: with 255 and 0 the first is 1533 / 7 = 219. The
    // other branch has four steps and gives its last two entries to exact 0 and 255.
    for (unsigned i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (unsigned i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  std::uint64_t indices = 0;
  // Gathered into one 48-bit number because 3-bit indices cross byte borders: the third texel uses
  // bits 6 to 8.
  for (int i = 0; i < 6; ++i) indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i, indices >>= 3) out[i].a = static_cast<std::uint8_t>(palette[indices & 7]);
}

}  // namespace

void DecodeBlocks(PixelFormat format, const std::uint8_t* blocks, std::size_t rowPitch, unsigned width,
                  unsigned height, std::uint8_t* rgba) {
  const unsigned blockBytes = InfoOf(format).bytes;
  for (unsigned by = 0; by < (height + 3) / 4; ++by) {
    for (unsigned bx = 0; bx < (width + 3) / 4; ++bx) {
      const std::uint8_t* block = blocks + by * rowPitch + bx * blockBytes;
      Rgba texels[16];
      if (format == PixelFormat::Bc1) {
        DecodeColours(block, true, texels);
      } else {
        // Colours go first, as they write whole texels with alpha 255, which the alpha half then
        // replaces.
        DecodeColours(block + 8, false, texels);
        if (format == PixelFormat::Bc2) {
          DecodeExplicitAlpha(block, texels);
        } else {
          DecodeInterpolatedAlpha(block, texels);
        }
      }
      for (unsigned i = 0; i < 16; ++i) {
        const unsigned x = bx * 4 + i % 4;
        const unsigned y = by * 4 + i / 4;
        // The block count is rounded up, so a width of 5 takes two blocks and drops columns 5 to 7
        // here.
        if (x >= width || y >= height) continue;
        std::uint8_t* pixel = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
        pixel[0] = texels[i].r;
        pixel[1] = texels[i].g;
        pixel[2] = texels[i].b;
        pixel[3] = texels[i].a;
      }
    }
  }
}

}  // namespace opengl
