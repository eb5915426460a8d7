// Glyph pixels in a memory cache, for the software drawing paths: 1 bit
// per pixel for plain fonts, one byte per pixel otherwise (0 empty, 1
// glyph, 2 edge for plain edged fonts; coverage 0-15 for anti-aliased
// fonts, the edge's coverage in the high four bits when they have one).

#include <algorithm>

#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {
namespace {

// Columns past the row's bytes read as empty, so the box may be wider than the bitmap. Column 10
// is in byte 1, shifted right by 7 - 2 = 5.
int BitAt(const GlyphLevels& glyph, int x, int y) {
  if (x / 8 >= glyph.pitch) return 0;
  return (glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + x / 8] >> (7 - (x & 7))) & 1;
}

int ByteAt(const GlyphLevels& glyph, int x, int y) {
  return x < glyph.pitch ? glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + x] : 0;
}

// On/off kinds read as 0 or 1.
int OnOffAt(const GlyphLevels& glyph, int x, int y) {
  return glyph.kind == kGlyphBits1 ? BitAt(glyph, x, y) : (ByteAt(glyph, x, y) != 0 ? 1 : 0);
}

// Addresses one cell by its first row; cell.x takes no part. Byte() applies the inset, so brush
// offsets down to -inset stay inside the cell, while Row() ignores it and serves unedged one-bit
// cells.
class MemoryCell {
 public:
  MemoryCell(FontHandleData& font, CellOrigin cell, int inset)
      : base_(font.memoryCache + static_cast<std::ptrdiff_t>(cell.y) * font.memoryCachePitch),
        pitch_(font.memoryCachePitch),
        inset_(inset) {}
  unsigned char* Byte(int x, int y) const {
    return base_ + static_cast<std::ptrdiff_t>(y + inset_) * pitch_ + (x + inset_);
  }
  // One-bit cells: rows of whole bytes.
  unsigned char* Row(int y) const { return base_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
  int Pitch() const { return pitch_; }

 private:
  unsigned char* base_;
  int pitch_;
  int inset_;
};

int WriteOneBit(const MemoryCell& cell, const GlyphLevels& glyph) {
  if (glyph.kind != kGlyphBits1 && glyph.kind != kGlyphBytesOnOff) return -1;
  for (int y = 0; y < glyph.height; ++y) {
    unsigned char* row = cell.Row(y);
    if (glyph.kind == kGlyphBits1) {
      // A width of 10 needs 2 bytes; the source pitch limits the read and the cache pitch limits
      // the write.
      const int bytes = std::min({(glyph.width + 7) / 8, glyph.pitch, cell.Pitch()});
      std::copy_n(glyph.bits + static_cast<std::size_t>(y) * glyph.pitch, bytes, row);
      continue;
    }
    // Bits are only ORed in, so empty pixels keep what the cell held: it must be zero beforehand.
    for (int x = 0; x < glyph.width && x / 8 < cell.Pitch(); ++x)
      if (ByteAt(glyph, x, y) != 0) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x & 7));
  }
  return 0;
}

// Levels 1-16 are stored as 0-15, so level 1 ends up the same as empty and 16 becomes 15. Level 0
// is skipped and leaves the cell as it was.
int WriteLevels(const MemoryCell& cell, const GlyphLevels& glyph) {
  if (glyph.kind != kGlyphLevels17) return -1;
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width && x < cell.Pitch(); ++x)
      if (const int v = ByteAt(glyph, x, y); v != 0) *cell.Byte(x, y) = static_cast<unsigned char>(v - 1);
  return 0;
}

// The cell needs edgeSize spare pixels on each side of the glyph, because the brush is not clipped
// here.
int WriteEdgedOnOff(const FontHandleData& font, const MemoryCell& cell, const GlyphLevels& glyph) {
  if (glyph.kind != kGlyphBits1 && glyph.kind != kGlyphBytesOnOff) return -1;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (OnOffAt(glyph, x, y) == 0) continue;
      *cell.Byte(x, y) = 1;
      Font_ForEachBrushOffset(font, false, [&](int dx, int dy) {
        unsigned char* pixel = cell.Byte(x + dx, y + dy);
        // Glyph pixels win in either order: the brush never replaces a 1, and a glyph pixel
        // reached later overwrites a 2.
        if (*pixel != 1) *pixel = 2;
      });
    }
  }
  return 0;
}

// Low nibble is the glyph and high nibble the edge, where the strongest brush stroke wins. Both
// build on the byte already there, so the cell must start at zero.
int WriteEdgedLevels(const FontHandleData& font, const MemoryCell& cell, const GlyphLevels& glyph) {
  if (glyph.kind != kGlyphLevels17) return -1;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const int v = ByteAt(glyph, x, y);
      if (v == 0) continue;
      const int level = v - 1;
      *cell.Byte(x, y) |= static_cast<unsigned char>(level);
      Font_ForEachBrushOffset(font, false, [&](int dx, int dy) {
        unsigned char* pixel = cell.Byte(x + dx, y + dy);
        // A byte of 0x4F touched by level 9 becomes 0x9F; touched by level 3 it stays.
        if ((*pixel >> 4) < level) *pixel = static_cast<unsigned char>((*pixel & 0x0F) | (level << 4));
      });
    }
  }
  return 0;
}

}  // namespace

int Font_WriteMemoryGlyph(FontHandleData* font, CellOrigin cell, const GlyphLevels& glyph) {
  const bool edged = (font->type & kFontTypeEdgeBit) != 0;
  const bool antialiased = (font->type & kFontTypeAntialiasBit) != 0;
  // The inset shifts the glyph right and down by the edge size, making room for brush offsets to
  // the left and above.
  const MemoryCell target(*font, cell, edged ? font->edgeSize : 0);
  if (!antialiased) return edged ? WriteEdgedOnOff(*font, target, glyph) : WriteOneBit(target, glyph);
  return edged ? WriteEdgedLevels(*font, target, glyph) : WriteLevels(target, glyph);
}

}  // namespace RuZiv
