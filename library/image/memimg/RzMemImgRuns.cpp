// The premultiplied copy and the transparency runs of a memory image.

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/memimg/RzMemImg_Internal.h"

namespace RuZiv {

namespace {

// Derives two things from an image's pixels: a copy with the colours already multiplied by alpha,
// and a byte table of runs of equally transparent pixels, row by row. MemImg_BuildRuns asks
// RunKindAt for each pixel's kind and packs the stretches with RunByte. The flags that say whether
// either result is current live in the shared block, and MemImgMarkPixelsChanged clears both for
// every image on that block.
std::uint8_t* RowOf(std::uint8_t* base, const MEMIMG* image, int y) {
  return base + std::int64_t{y} * image->shared->pitch;
}

// The run kind of pixel x of a row.
int RunKindAt(const MemImgShared& s, const std::uint8_t* row, int x) {
  if (s.paletteFlag != 0) return row[x] == s.transparentValue ? kMemImgRunTransparent : kMemImgRunOpaque;
  if (s.alphaFlag != 0) {
    // 32-bit: alpha in the fourth byte; 16-bit: the word, then alpha.
    const std::uint8_t alpha = row[4 * x + (s.kind == kMemImgKind32 ? 3 : 2)];
    if (alpha == 0) return kMemImgRunTransparent;
    return alpha == 255 ? kMemImgRunOpaque : kMemImgRunPartial;
  }
  const std::uint32_t value = s.kind == kMemImgKind32 ? LoadPixel32(row + 4 * x) : LoadPixel16(row + 2 * x);
  return MemImgIsKeyColour(value, s.transparentValue) ? kMemImgRunTransparent : kMemImgRunOpaque;
}

// The kind sits in the top two bits and length - 1 in the low six, so lengths run from 1 to 64:
// kind 1 with length 10 gives 64 + 9 = 73.
std::uint8_t RunByte(int kind, int length) { return static_cast<std::uint8_t>(kind << 6 | (length - 1)); }

}  // namespace

void MemImgMarkPixelsChanged(const MEMIMG* image) {
  if (MemImgIsValid(image) == 0) return;
  image->shared->runsValid = 0;
  image->shared->premultipliedValid = 0;
}

void MemImg_FillPremultiplied(const MEMIMG* image) {
  const bool wide = image->shared->kind == kMemImgKind32;
  for (int y = 0; y < image->height; ++y) {
    const std::uint8_t* in = RowOf(image->pixels, image, y);
    std::uint8_t* out = RowOf(image->premultipliedPixels, image, y);
    for (int x = 0; x < image->width; ++x, in += 4, out += 4) {
      if (wide) {
        const std::uint32_t a = in[3];
        // The shift divides by 256, not 255, so full alpha still takes a level off: 255 * 255 >> 8
        // = 254.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(in[c] * a >> 8);
        out[3] = in[3];
      } else {
        const std::uint32_t v = LoadPixel16(in);
        const std::uint32_t a = in[2];
        // The fields are multiplied in place and each mask drops the fraction before it can spill
        // into the field below. Blue 31 with alpha 128 gives 0xF80, masked to 0xF00, and the shift
        // below leaves 15.
        const std::uint32_t scaled =
            ((v & 0x7E0) * a & 0x7E000) | ((v & 0x1F) * a & 0x1F00) | ((v & 0xF800) * a & 0xF80000);
        StorePixel16(out, scaled >> 8);
        out[2] = in[2];
        out[3] = in[3];
      }
    }
  }
}

void MemImg_BuildRuns(const MEMIMG* image) {
  const MemImgShared& s = *image->shared;
  // In the worst case every pixel is its own run, so the buffer must hold width + 1 bytes for each
  // row.
  std::uint8_t* out = s.transparencyRuns;
  for (int y = 0; y < image->height; ++y) {
    const std::uint8_t* row = RowOf(image->pixels, image, y);
    int x = 0;
    while (x < image->width) {
      const int kind = RunKindAt(s, row, x);
      int length = 1;
      while (x + length < image->width && length < kMemImgRunLongest && RunKindAt(s, row, x + length) == kind) {
        ++length;
      }
      *out++ = RunByte(kind, length);
      x += length;
    }
    *out++ = kMemImgRunRowEnd;
  }
}

}  // namespace RuZiv
