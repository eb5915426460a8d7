// Glyph bitmaps into the levels the cache writers take: supersampled
// 1-bit glyphs reduced to grey levels, 4-bit glyphs unpacked, and the
// memory cache's 17 levels made from 65 and 256.

#include <algorithm>
#include <cstring>

#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {
namespace {

bool IsThirtyTwoBitTexture(const FontHandleData& font) {
  return font.cacheInTexture != 0 && font.cacheBits == 32;
}

// The set bits of output pixel j in one source row of an N-times glyph.
int CountBits(const unsigned char* row, int pitch, int factor, int j) {
  switch (factor) {
    case 4: {
      if (j / 2 >= pitch) return 0;
      const int byte = row[j / 2];
      return g_BitCountTable[(j & 1) == 0 ? byte >> 4 : byte & 0x0F];
    }
    case 8:
      return j < pitch ? g_BitCountTable[row[j]] : 0;
    default: {
      const int first = 2 * j;
      return (first < pitch ? g_BitCountTable[row[first]] : 0) +
             (first + 1 < pitch ? g_BitCountTable[row[first + 1]] : 0);
    }
  }
}

// Output row r sums source rows r x N - f to r x N - f + N - 1; rows
// above the bitmap are blank and never read.
GlyphLevels Reduce(const FontHandleData& font, const GlyphSource& source, int width, int height,
                   unsigned char* out) {
  const int factor = Font_SupersamplingFactor(source.kind);
  const bool texture32 = IsThirtyTwoBitTexture(font);
  GlyphBitmapKind result = kGlyphLevels17;
  if (texture32) result = factor == 16 ? kGlyphLevels256 : kGlyphLevels65;
  for (int r = 0; r < height; ++r) {
    const int first = std::max(r * factor - source.blankRowsAbove, 0);
    const int end = std::min(r * factor - source.blankRowsAbove + factor, source.height);
    unsigned char* outRow = out + static_cast<std::size_t>(r) * width;
    for (int j = 0; j < width; ++j) {
      int sum = 0;
      for (int y = first; y < end; ++y)
        sum += CountBits(source.bits + static_cast<std::size_t>(y) * source.pitch, source.pitch, factor, j);
      int level = sum;
      if (factor == 4) {
        if (texture32) level = sum * 4;
      } else if (factor == 8) {
        if (!texture32) level = sum >> 2;
      } else {
        // A full 16 x 16 group counts 256, kept as 255.
        level = std::min(sum, 255);
        if (!texture32) level = g_Level16From8Bit[level];
      }
      outRow[j] = static_cast<unsigned char>(level);
    }
  }
  return GlyphLevels{result, out, width, width, height};
}

GlyphLevels UnpackNibbles(const FontHandleData& font, const GlyphSource& source, int width, int height,
                          unsigned char* out) {
  const bool texture = font.cacheInTexture != 0;
  const std::uint8_t* table = texture ? g_Level64From4Bit : g_Level16From4Bit;
  for (int r = 0; r < height && r < source.height; ++r) {
    const unsigned char* row = source.bits + static_cast<std::size_t>(r) * source.pitch;
    for (int j = 0; j < width; ++j) {
      const int byte = j / 2 < source.pitch ? row[j / 2] : 0;
      out[static_cast<std::size_t>(r) * width + j] = table[(j & 1) == 0 ? byte >> 4 : byte & 0x0F];
    }
  }
  return GlyphLevels{texture ? kGlyphLevels65 : kGlyphLevels17, out, width, width, height};
}

// A memory cache stores 17 levels.
GlyphLevels ToSeventeenLevels(const GlyphSource& source, int width, int height, unsigned char* out) {
  for (int r = 0; r < height && r < source.height; ++r) {
    const unsigned char* row = source.bits + static_cast<std::size_t>(r) * source.pitch;
    for (int j = 0; j < width && j < source.pitch; ++j) {
      const int v = row[j];
      out[static_cast<std::size_t>(r) * width + j] =
          source.kind == kGlyphLevels65 ? static_cast<unsigned char>(v >> 2) : g_Level16From8Bit[v];
    }
  }
  return GlyphLevels{kGlyphLevels17, out, width, width, height};
}

}  // namespace

GlyphLevels Font_NormalizeGlyph(FontHandleData* font, const GlyphSource& source, int width, int height) {
  const bool memory = font->cacheInTexture == 0;
  const bool converts = (source.kind >= kGlyphBits1x4 && source.kind <= kGlyphNibbles16) ||
                        (memory && (source.kind == kGlyphLevels65 || source.kind == kGlyphLevels256));
  if (!converts) {
    // Rows past the source's own are never read.
    return GlyphLevels{source.kind, source.bits, source.pitch, width, std::min(height, source.height)};
  }
  unsigned char* out = font->workBuffer;
  std::memset(out, 0, static_cast<std::size_t>(font->workBufferSize));
  if (source.kind == kGlyphNibbles16) return UnpackNibbles(*font, source, width, height, out);
  if (source.kind >= kGlyphBits1x4 && source.kind <= kGlyphBits1x16)
    return Reduce(*font, source, width, height, out);
  return ToSeventeenLevels(source, width, height, out);
}

}  // namespace RuZiv
