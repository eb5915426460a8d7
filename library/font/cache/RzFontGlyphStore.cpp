// Storing one glyph into a cache slot: the slot's bookkeeping (the old
// glyph unregistered, metrics scaled down from supersampled bitmaps, the
// kerning run, registration in the code-point index or the extra list)
// around the conversion of its pixels into the cell.

#include <algorithm>
#include <cstring>

#include "library/font/cache/RzFontCache.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {
namespace {

// Divisions toward minus infinity by a power of two.
int FloorDiv(int value, int divisor) {
  // Plain division rounds toward zero, which would shift negative offsets by a pixel: -5 / 4 gives
  // -1, while this gives -((3 + 5) / 4) = -2.
  return value >= 0 ? value / divisor : -((divisor - 1 - value) / divisor);
}
int CeilDiv(int value, int divisor) { return -FloorDiv(-value, divisor); }

bool IsIndexed(std::uint32_t code, std::uint32_t variationSelector) {
  return code < static_cast<std::uint32_t>(kFontCodePointIndexSize) && variationSelector == 0;
}

// The slot's indexEntry tells where it was filed: set for the code-point index, null for the extra
// list.
void Unregister(FontHandleData* font, GlyphSlot* slot) {
  if (slot->valid == 0) return;
  if (slot->indexEntry != nullptr) {
    slot->indexEntry->present = 0;
    slot->indexEntry->slot = nullptr;
    slot->indexEntry = nullptr;
  } else {
    GlyphSlot** end = font->extraSlots + font->extraSlotCount;
    GlyphSlot** at = std::find(font->extraSlots, end, slot);
    if (at != end) {
      // Closing the gap keeps the list in order of registration, which Register relies on to find
      // the oldest glyph at the front.
      std::copy(at + 1, end, at);
      --font->extraSlotCount;
    }
  }
  slot->valid = 0;
}

void Register(FontHandleData* font, GlyphSlot* slot) {
  if (IsIndexed(slot->code, slot->variationSelector)) {
    CodePointIndexEntry& entry = font->codePointIndex[slot->code];
    entry.present = 1;
    entry.slot = slot;
    slot->indexEntry = &entry;
    return;
  }
  slot->indexEntry = nullptr;
  if (font->extraSlotCount >= kFontMaxExtraSlots) {
    // The oldest listed glyph other than this one is dropped.
    GlyphSlot** end = font->extraSlots + font->extraSlotCount;
    GlyphSlot** drop = std::find_if(font->extraSlots, end, [&](GlyphSlot* s) { return s != slot; });
    // The dropped slot loses its valid flag, so Unregister passes over it when the ring reaches
    // it. This must precede the copy, which overwrites the list entry `drop` points at.
    if (drop != end) {
      (*drop)->valid = 0;
      std::copy(drop + 1, end, drop);
      --font->extraSlotCount;
    }
  }
  font->extraSlots[font->extraSlotCount++] = slot;
}

// The run of kerning pairs whose first character is the code.
void FindKerningRun(const FontHandleData* font, GlyphSlot* slot) {
  slot->kerningRun = nullptr;
  slot->kerningCount = 0;
  if (font->kerningTable == nullptr || font->metrics.kerningPairCount == 0) return;
  FontKerningPair* begin = font->kerningTable;
  FontKerningPair* end = begin + font->metrics.kerningPairCount;
  // The binary search needs the kerning table sorted by first character; that also puts the pairs
  // of one character side by side.
  FontKerningPair* first =
      std::lower_bound(begin, end, slot->code,
                       [](const FontKerningPair& pair, std::uint32_t code) { return pair.first < code; });
  FontKerningPair* last = first;
  while (last != end && last->first == slot->code) ++last;
  if (first == last) return;
  // The run points into the font's table and is not a copy, so the table must outlive the slots
  // that refer to it.
  slot->kerningRun = first;
  slot->kerningCount = static_cast<std::uint32_t>(last - first);
}

void ClearCell(FontHandleData* font, CellOrigin cell, int cellSize) {
  if (font->cacheInTexture == 0) {
    // Clears cellSize full rows of the block and ignores cell.x, so a memory cache must have just
    // one cell across; a neighbour in the same rows would be erased too.
    std::memset(font->memoryCache + static_cast<std::ptrdiff_t>(cell.y) * font->memoryCachePitch, 0,
                static_cast<std::size_t>(cellSize) * static_cast<std::size_t>(font->memoryCachePitch));
    return;
  }
  if ((font->type & kFontTypeEdgeBit) != 0) {
    BaseImage_ClearRect(&font->cacheImage, cell.x, cell.y, cellSize, cellSize);
    BaseImage_ClearRect(&font->cacheImage, cell.x + font->cacheWidth, cell.y, cellSize, cellSize);
    return;
  }
  BaseImage_FillRect(&font->cacheImage, cell.x, cell.y, cellSize, cellSize, 255, 255, 255, 0);
}

// The pixel half: the cell cleared, the bitmap normalised and written.
// Boxes larger than the cell (damaged data) are cut to it.
int WritePixels(FontHandleData* font, const GlyphSlot& slot, const GlyphSource& source, int upload) {
  const int cellSize = font->metrics.cellSize;
  const CellOrigin cell{slot.column * cellSize, slot.row * cellSize};
  const int e = (font->type & kFontTypeEdgeBit) != 0 ? font->edgeSize : 0;
  // The body must leave space for the edge on both sides and, in a texture, one spare pixel: a
  // cell of 32 with an edge of 2 leaves 32 - 4 - 1 = 27.
  const int room = cellSize - 2 * e - (font->cacheInTexture != 0 ? 1 : 0);
  const int width = std::clamp<int>(slot.width, 0, std::max(room, 0));
  const int height = std::clamp<int>(slot.height, 0, std::max(room, 0));
  ClearCell(font, cell, cellSize);
  const GlyphLevels glyph = Font_NormalizeGlyph(font, source, width, height);
  const int result = font->cacheInTexture != 0 ? Font_WriteTextureGlyph(font, cell, glyph)
                                               : Font_WriteMemoryGlyph(font, cell, glyph);
  // The whole cell is marked, not just the glyph's box, because clearing it also removed the
  // previous, perhaps larger, glyph.
  if (font->cacheInTexture != 0 && upload != 0)
    Font_ExtendCacheDirtyRect(font, cell.x, cell.y, cell.x + cellSize, cell.y + cellSize);
  return result;
}

}  // namespace

int Font_StoreGlyphInCache(FontHandleData* font, GlyphSlot* slot, std::uint32_t code,
                           std::uint32_t variationSelector, int spaceFlag, std::int32_t kind,
                           const unsigned char* bitmap, int width, int height, int pitch, int xOffset,
                           int yOffset, int advance, int upload) {
  // Comes first, while indexEntry still belongs to the old glyph, and leaves the slot unregistered
  // if the store fails.
  Unregister(font, slot);
  const int n = Font_SupersamplingFactor(kind);
  const int edgeGrowth = (font->type & kFontTypeEdgeBit) != 0 ? 2 * font->edgeSize : 0;
  slot->code = code;
  slot->variationSelector = variationSelector;
  FindKerningRun(font, slot);
  // Adding n / 4 rounds up only near the next pixel: with n = 4, an advance of 42 gives 10 and 43
  // gives 11. The edge then widens it on both sides.
  slot->advance = static_cast<std::int16_t>(FloorDiv(advance + n / 4, n) + edgeGrowth);
  int result = 0;
  // A blank glyph is still registered with its advance, so it is found next time; its cell is left
  // untouched because a size of 0 covers no pixels.
  if (spaceFlag != 0 || bitmap == nullptr) {
    slot->xOffset = 0;
    slot->yOffset = 0;
    slot->width = 0;
    slot->height = 0;
  } else {
    // Rows between the scaled-down top and the bitmap's real top. With n = 4, yOffset 6 and height
    // 10, the top is 1, 2 blank rows go above, and the height is 12 / 4 = 3.
    const int blankRowsAbove = yOffset - n * FloorDiv(yOffset, n);
    slot->xOffset = static_cast<std::int16_t>(FloorDiv(xOffset + n / 4, n));
    slot->yOffset = static_cast<std::int16_t>(FloorDiv(yOffset, n));
    slot->width = static_cast<std::uint16_t>(CeilDiv(width, n));
    slot->height = static_cast<std::uint16_t>(CeilDiv(height + blankRowsAbove, n));
    result =
        WritePixels(font, *slot, GlyphSource{kind, bitmap, pitch, width, height, blankRowsAbove}, upload);
    // The edge is added only now, since WritePixels needs the size of the body alone; drawing
    // needs the full size.
    slot->width = static_cast<std::uint16_t>(slot->width + edgeGrowth);
    slot->height = static_cast<std::uint16_t>(slot->height + edgeGrowth);
  }
  if (result < 0) return -1;
  Register(font, slot);
  slot->valid = 1;
  slot->imageGlyph = 0;
  return 0;
}

}  // namespace RuZiv
