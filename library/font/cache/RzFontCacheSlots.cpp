// The glyph cache's slots: emptying the cache, finding a character's
// glyph, caching a text's characters in one batch (ring order, first in
// first out) and uploading the changed cells to the cache texture.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/cache/RzFontCacheGraph.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/handles/RzFontDataImage.h"

namespace RuZiv {
namespace {

// Code 0x3042 without a selector is one read of the index; the same code with a selector, or
// 0x20000, is searched for in the extra list. The split must match the one Register makes when it
// files a slot.
GlyphSlot* FindCachedGlyph(FontHandleData* font, std::uint32_t code, std::uint32_t variationSelector) {
  if (code < static_cast<std::uint32_t>(kFontCodePointIndexSize) && variationSelector == 0 &&
      font->codePointIndex[code].present != 0)
    return font->codePointIndex[code].slot;
  for (int i = 0; i < font->extraSlotCount; ++i) {
    GlyphSlot* slot = font->extraSlots[i];
    if (slot->code == code && slot->variationSelector == variationSelector) return slot;
  }
  return nullptr;
}

// One character into the slot at the ring position; 0, or -1 when it
// could not be rendered (the ring then stays).
int CacheOne(FontHandleData* font, GlyphSlot* slot, std::uint32_t code, std::uint32_t variationSelector,
             int upload) {
  if (font->fromDataImage != 0) return Font_Data_GetGlyph(font, slot, code, variationSelector, upload);
  return Font_Win_GetGlyph(font, slot, code, variationSelector, upload);
}

}  // namespace

// The result points into the font's own array, so it is not the caller's to free.
GlyphSlot* Font_FindImageGlyph(FontHandleData* font, std::uint32_t code, std::uint32_t variationSelector) {
  for (int i = 0; i < font->imageGlyphCount; ++i) {
    GlyphSlot& slot = font->imageGlyphs[i];
    if (slot.code == code && slot.variationSelector == variationSelector) return &slot;
  }
  return nullptr;
}

// Zeroing the slots also clears their valid flags, so the next store into each has nothing to
// unregister. Old pixels stay in the cache; a cell is cleared when a glyph is written into it.
int Font_ResetGlyphCache(FontHandleData* font) {
  std::memset(font->codePointIndex, 0, sizeof(font->codePointIndex));
  std::memset(font->slots, 0, sizeof(font->slots));
  font->extraSlotCount = 0;
  const int perColumn = font->cellsPerColumn > 0 ? font->cellsPerColumn : 1;
  for (int i = 0; i < font->slotCount; ++i) {
    GlyphSlot& slot = font->slots[i];
    slot.slotIndex = i;
    // Slots fill the grid column by column: with 4 cells per column, slot 6 lies in column 1, row
    // 2.
    slot.column = i / perColumn;
    slot.row = i % perColumn;
  }
  // The entry after the last usable slot is marked with -1, so slotCount must stay below the
  // length of the array.
  font->slots[font->slotCount].slotIndex = -1;
  font->nextSlot = 0;
  return 0;
}

GlyphSlot* Font_FindGlyph(FontHandleData* font, std::uint32_t code, std::uint32_t variationSelector,
                          FontHandleData** fontOut, int* xOut, int* yOut, int useImageGlyphs,
                          int logFailure) {
  if (fontOut != nullptr) *fontOut = font;
  if (xOut != nullptr) *xOut = 0;
  if (yOut != nullptr) *yOut = 0;
  // Image glyphs are looked up first, so they take precedence over a cached glyph of the same
  // character.
  if (useImageGlyphs != 0) {
    if (GlyphSlot* slot = Font_FindImageGlyph(font, code, variationSelector); slot != nullptr) return slot;
  }
  if (GlyphSlot* slot = FindCachedGlyph(font, code, variationSelector); slot != nullptr) return slot;
  GlyphSlot* slot = Font_CacheGlyphs(1, &code, &variationSelector, font, 1);
  if (slot == nullptr && logFailure != 0) Log_Add(u"テキストキャッシュの追加に失敗しました\n");
  return slot;
}

// Does not look for characters already cached: callers pass only missing ones, each once, as
// Font_FindGlyph does after its own search. A batch longer than slotCount wraps round and
// overwrites its own first glyphs.
GlyphSlot* Font_CacheGlyphs(int count, const std::uint32_t* codes, const std::uint32_t* variationSelectors,
                            FontHandleData* font, int upload) {
  if (font->cacheInTexture != 0 && FontCacheGraph_DeviceExists() == 0) return nullptr;
  if (font->slotCount <= 0) return nullptr;
  const bool faceFont = font->fromDataImage == 0;
  // Glyphs of a face font are fetched between a begin and an end call; a data-image font needs
  // neither.
  if (faceFont && Font_Win_BeginGlyphFetch(font) < 0) return nullptr;
  GlyphSlot* result = nullptr;
  for (int i = 0; i < count; ++i) {
    GlyphSlot* slot = &font->slots[font->nextSlot];
    const std::uint32_t selector = variationSelectors != nullptr ? variationSelectors[i] : 0;
    // On failure the ring does not move, so the next character tries the same slot. A later
    // success sets the result again, which is why null speaks only for the last character.
    if (CacheOne(font, slot, codes[i], selector, upload) < 0) {
      result = nullptr;
      continue;
    }
    font->nextSlot = font->nextSlot + 1 >= font->slotCount ? 0 : font->nextSlot + 1;
    result = slot;
  }
  // Cells only mark themselves as changed while the batch runs; this sends them together, and
  // before the end call, whose failure returns early.
  Font_UploadCacheDirtyRect(font);
  if (faceFont && Font_Win_EndGlyphFetch(font) < 0) return nullptr;
  return result;
}

// Grows one bounding box. Cells [0, 32) x [0, 32) and [64, 96) x [32, 64) give [0, 96) x [0, 64);
// the cells between are sent again unchanged from the system-memory copy.
int Font_ExtendCacheDirtyRect(FontHandleData* font, int left, int top, int right, int bottom) {
  if (font->dirty == 0) {
    font->dirty = 1;
    font->dirtyLeft = left;
    font->dirtyTop = top;
    font->dirtyRight = right;
    font->dirtyBottom = bottom;
    return 0;
  }
  if (left < font->dirtyLeft) font->dirtyLeft = left;
  if (top < font->dirtyTop) font->dirtyTop = top;
  if (right > font->dirtyRight) font->dirtyRight = right;
  if (bottom > font->dirtyBottom) font->dirtyBottom = bottom;
  return 0;
}

int Font_UploadCacheDirtyRect(FontHandleData* font) {
  if (font->dirty == 0) return 0;
  font->dirty = 0;
  FontCacheGraph_TransferRect(&font->cacheImage, font->dirtyLeft, font->dirtyTop, font->dirtyRight,
                              font->dirtyBottom, font->dirtyLeft, font->dirtyTop, font->cacheGraph);
  // Edged fonts keep a second plane cacheWidth pixels to the right in the same image. The box is
  // recorded in first-plane coordinates, so the same box is sent again, shifted.
  if ((font->type & kFontTypeEdgeBit) != 0) {
    const int shift = font->cacheWidth;
    FontCacheGraph_TransferRect(&font->cacheImage, font->dirtyLeft + shift, font->dirtyTop,
                                font->dirtyRight + shift, font->dirtyBottom, font->dirtyLeft + shift,
                                font->dirtyTop, font->cacheGraph);
  }
  return 0;
}

}  // namespace RuZiv
