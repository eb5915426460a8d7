#pragma once
// The glyph cache: square cells in a texture (a graph with a system-memory
// copy) when hardware draws, else in a plain memory block; slots reused in
// ring order; characters below U+10000 without a selector found through
// one indexed read, the others through the extra list.

#include <cstdint>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

// The texture cache's size: doubled from 8 x 8 until it holds the glyph
// count (or, for a count of 0, reaches the area limit with at least 10
// cells), within the largest sides; the slot count (at most 2,024).
struct TextureCacheSize {
  int width;
  int height;
  int slots;
};
TextureCacheSize Font_ChooseTextureCacheSize(int cellSize, int glyphCount, int areaLimit, int largestWidth,
                                             int largestHeight);
// The memory cache's slot count: the glyph count, or for 0 (or less) what fits in
// 0x50000 bytes at one byte per pixel (at least 20); at most 2,024.
int Font_MemoryCacheSlotCount(int cellSize, int glyphCount);

// Emptied cache: every slot's place in the grid, the ring at 0.
int Font_ResetGlyphCache(FontHandleData* font);
// Only when the cache texture is lost: makes it again and empties the
// cache. 0, or -1 when the graph cannot be made.
int Font_CreateCacheTexture(FontHandleData* font, int async);

// The font's image glyph of a character, or null.
GlyphSlot* Font_FindImageGlyph(FontHandleData* font, std::uint32_t code, std::uint32_t variationSelector);
// The cached glyph of a character, cached now when missing (null when it
// cannot be). `fontOut`, `xOut`, `yOut` receive this font and 0, 0.
GlyphSlot* Font_FindGlyph(FontHandleData* font, std::uint32_t code, std::uint32_t variationSelector,
                          FontHandleData** fontOut, int* xOut, int* yOut, int useImageGlyphs, int logFailure);
// Caches the characters in one batch with one upload; the slot of the
// last one, or null when it failed or the batch could not start.
GlyphSlot* Font_CacheGlyphs(int count, const std::uint32_t* codes, const std::uint32_t* variationSelectors,
                            FontHandleData* font, int upload);

// Writes one glyph into a slot: unregisters the old one, sets the
// metrics, converts the bitmap into the cell and registers the new one.
// 0, or -1 when the cache does not take the bitmap's kind (the slot then
// stays unregistered).
int Font_StoreGlyphInCache(FontHandleData* font, GlyphSlot* slot, std::uint32_t code,
                           std::uint32_t variationSelector, int spaceFlag, std::int32_t kind,
                           const unsigned char* bitmap, int width, int height, int pitch, int xOffset,
                           int yOffset, int advance, int upload);

// The part of the cache image changed since the last upload. 0.
int Font_ExtendCacheDirtyRect(FontHandleData* font, int left, int top, int right, int bottom);
int Font_UploadCacheDirtyRect(FontHandleData* font);

}  // namespace RuZiv
