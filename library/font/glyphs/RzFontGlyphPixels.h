#pragma once
// Inside the glyph cache: turning one glyph bitmap into the pixels of its
// cell. The bitmap kinds, the level tables, the normalisation into 8-bit
// levels (supersampling included), the edge brushes and the writers of
// the texture and memory caches.

#include <cstdint>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

// What a glyph bitmap handed to the cache holds.
using GlyphBitmapKind = std::int32_t;
inline constexpr GlyphBitmapKind kGlyphBits1 = 0;       // 1 bit per pixel, MSB first
inline constexpr GlyphBitmapKind kGlyphBits1x4 = 1;     // 1 bit, drawn 4 times larger
inline constexpr GlyphBitmapKind kGlyphBits1x8 = 2;     // 1 bit, drawn 8 times larger
inline constexpr GlyphBitmapKind kGlyphBits1x16 = 3;    // 1 bit, drawn 16 times larger
inline constexpr GlyphBitmapKind kGlyphNibbles16 = 4;   // 4 bits, levels 0-15, high nibble first
inline constexpr GlyphBitmapKind kGlyphBytesOnOff = 5;  // 8 bits, non-zero = glyph
inline constexpr GlyphBitmapKind kGlyphLevels17 = 6;    // 8 bits, levels 0-16
inline constexpr GlyphBitmapKind kGlyphLevels65 = 7;    // 8 bits, levels 0-64
inline constexpr GlyphBitmapKind kGlyphLevels256 = 8;   // 8 bits, levels 0-255

// The level tables, built once at the font system's start.
extern std::uint8_t g_BitCountTable[256];
extern std::uint8_t g_Level16From4Bit[16];
extern std::uint8_t g_Level64From4Bit[16];
extern std::uint8_t g_Level16From8Bit[256];
void Font_BuildLevelTables();

// The supersampling factor of a kind: 4, 8, 16 for kinds 1-3, else 1.
int Font_SupersamplingFactor(GlyphBitmapKind kind);

// A glyph bitmap as the pixel work reads it: `height` rows of `pitch`
// bytes; `blankRowsAbove` rows above the first count as empty (they are
// never read).
struct GlyphSource {
  GlyphBitmapKind kind;
  const unsigned char* bits;
  int pitch;
  int width;  // in the bitmap's own pixels
  int height;
  int blankRowsAbove;
};

// A normalised bitmap: `width` x `height` one-byte levels (or the 1-bit
// rows of kind 0 when left as they came), in the font's work buffer or
// the source itself.
struct GlyphLevels {
  GlyphBitmapKind kind;
  const unsigned char* bits;
  int pitch;
  int width;
  int height;
};

// Steps 2-5 of the conversion: kinds 1-4 are reduced or unpacked into the
// work buffer, and a memory cache takes 17 levels for kinds 7 and 8. The
// output box is `width` x `height` cache pixels.
GlyphLevels Font_NormalizeGlyph(FontHandleData* font, const GlyphSource& source, int width, int height);

// The cell's top-left pixel in the cache (texture: in the glyph plane).
struct CellOrigin {
  int x;
  int y;
};

// The writers. 0, or -1 when the kind does not fit the cache.
int Font_WriteTextureGlyph(FontHandleData* font, CellOrigin cell, const GlyphLevels& glyph);
int Font_WriteMemoryGlyph(FontHandleData* font, CellOrigin cell, const GlyphLevels& glyph);

// The edge brush's positions around a pixel, as offsets. Edge size 1 has
// no brush: `diagonalNeighbours` chooses the eight neighbours (texture
// caches) or the four straight ones (memory caches). Sizes 2-4 use the
// built-in brushes, larger ones the font's edge brush image.
extern const char* const kBuiltInEdgeBrushes[3][9];
template <class Visit>
void Font_ForEachBrushOffset(const FontHandleData& font, bool diagonalNeighbours, Visit visit) {
  const int e = font.edgeSize;
  if (e <= 0) return;
  if (e == 1) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx != 0 || dy != 0) && (diagonalNeighbours || dx == 0 || dy == 0)) visit(dx, dy);
    return;
  }
  if (e <= 4) {
    const char* const* rows = kBuiltInEdgeBrushes[e - 2];
    for (int k = 0; k <= 2 * e; ++k)
      for (int j = 0; j <= 2 * e; ++j)
        if (rows[k][j] == 'x') visit(j - e, k - e);
    return;
  }
  const BaseImage& brush = font.edgeBrush;
  if (brush.pixels == nullptr) return;
  for (int k = 0; k < brush.height && k <= 2 * e; ++k)
    for (int j = 0; j < brush.width && j <= 2 * e; ++j)
      if (brush.pixels[static_cast<std::size_t>(k) * brush.pitch + j] != 0) visit(j - e, k - e);
}

// The edge brush image of fonts with edges above 4. 0, or -1.
int Font_CreateEdgeBrush(FontHandleData* font);

}  // namespace RuZiv
