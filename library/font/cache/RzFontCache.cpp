// The glyph cache's set-up once a font's metrics are known: the cell size,
// the choice between a texture and a memory cache, their sizes and
// formats, the work buffer, and the cache texture made (again) on demand.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/cache/RzFontCacheGraph.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

// Sizes and allocates a font's glyph cache, either a texture with a system-memory copy or a plain
// memory block. The cell size is settled first because every later size derives from it; then the
// texture is tried, and memory takes over if it cannot be made. `cacheTextureLost` ties the
// texture to its graph: the deletion sets it to 1, and only at 1 does `Font_CreateCacheTexture`
// build a new sheet. Failures return -1 and leave earlier allocations in the font record.
constexpr int kLargestCacheSide = 8192;
// 327,680 bytes, counted at one byte per pixel even for one-bit caches: cells of 32 give 320
// slots.
constexpr int kMemoryCacheBytes = 0x50000;
constexpr int kMemoryCacheLeastSlots = 20;
// A self-sized texture keeps growing past the area limit until it holds this many glyphs.
constexpr int kTextureCacheLeastSlots = 10;

bool IsEdged(const FontHandleData* font) { return (font->type & kFontTypeEdgeBit) != 0; }
bool IsAntialiased(const FontHandleData* font) { return (font->type & kFontTypeAntialiasBit) != 0; }

// Square cells: the widest character raised to a multiple of 8, the
// height to an even number (both with the edge), whichever is larger.
void SetCellSize(FontHandleData* font) {
  FontMetricsBlock& metrics = font->metrics;
  int widest = metrics.cellSize;
  int height = metrics.height;
  // The edge surrounds the glyph, hence twice its size in each direction.
  if (IsEdged(font)) {
    widest += 2 * font->edgeSize;
    height += 2 * font->edgeSize;
  }
  // Widest 17 and height 17 with edge 1 become 19 and 19, then 24 and 20, so the cell is 24. When
  // the height wins, the cell is even but need not be a multiple of 8.
  widest = (widest + 7) / 8 * 8;
  height = (height + 1) / 2 * 2;
  // Both results overwrite their inputs, so a second run on the same metrics would add the edge
  // again.
  metrics.height = static_cast<std::uint16_t>(height);
  metrics.cellSize = static_cast<std::uint16_t>(std::max(widest, height));
}

// The system-memory copy of the texture, all white of alpha 0, and the
// texture made from it; a texture that cannot be made leaves the memory
// cache to be used. -1 when the copy cannot be had.
int SetupTextureCache(const FontCreateSettings* settings, FontHandleData* font, int async) {
  const int cell = font->metrics.cellSize;
  int screenWidth = 0;
  int screenHeight = 0;
  FontCacheGraph_ScreenSize(&screenWidth, &screenHeight);
  // 85 percent of the screen's area: 1920 x 1080 gives 1,762,560 pixels. The product is taken in
  // 64 bits because the factor 85 can overflow an int on large screens.
  const int areaLimit = static_cast<int>(static_cast<std::int64_t>(screenWidth) * screenHeight * 85 / 100);
  const int side = FontCacheGraph_LargestTextureSide();
  // An edged sheet is made twice as wide, so its glyph half may take only half the device's limit:
  // 4096 of 8192.
  const int largestWidth = std::min(IsEdged(font) ? side / 2 : side, kLargestCacheSide);
  const int largestHeight = std::min(side, kLargestCacheSide);
  const TextureCacheSize size =
      Font_ChooseTextureCacheSize(cell, settings->glyphCount, areaLimit, largestWidth, largestHeight);
  font->slotCount = size.slots;
  font->cellsPerColumn = size.height / cell;
  font->cacheWidth = size.width;
  font->cacheHeight = size.height;

  BaseImage& image = font->cacheImage;
  FontCacheGraph_TextureColorFormat(&image.format, IsAntialiased(font) ? 1 : 0, IsAntialiased(font) ? 0 : 1,
                                    font->cacheBits == 32 ? 1 : 0);
  image.width = size.width * (IsEdged(font) ? 2 : 1);
  image.height = size.height;
  image.pitch = image.format.bytesPerPixel * image.width;
  image.mipCount = 0;
  image.cubeFlag = 0;
  image.pixels = static_cast<std::uint8_t*>(Memory_Alloc(
      static_cast<std::size_t>(image.pitch) * static_cast<std::size_t>(image.height), __FILE__, __LINE__));
  if (image.pixels == nullptr) {
    Log_Add(u"文字キャッシュ基本イメージ用のメモリの確保に失敗しました\n");
    return -1;
  }
  BaseImage_Fill(&image, 255, 255, 255, 0);
  // Marks the texture as missing; without this `Font_CreateCacheTexture` could return at once and
  // make nothing.
  font->cacheTextureLost = 1;
  if (Font_CreateCacheTexture(font, async) < 0) {
    Log_Add(u"テクスチャ文字キャッシュの作成に失敗しました\n");
    // Sends `Font_SetupGlyphCache` on to the memory cache, which replaces the slot count and cache
    // sizes set above.
    font->cacheInTexture = 0;
  }
  return 0;
}

// The cells form a single column, so the cache is one cell wide and a slot starts at its index
// times the cell size in rows.
int SetupMemoryCache(const FontCreateSettings* settings, FontHandleData* font) {
  const int cell = font->metrics.cellSize;
  const bool oneBit = !IsAntialiased(font) && !IsEdged(font);
  font->slotCount = Font_MemoryCacheSlotCount(cell, settings->glyphCount);
  font->cacheWidth = cell;
  font->cacheHeight = font->slotCount * cell;
  font->cellsPerColumn = font->slotCount;
  // One bit per pixel for plain glyphs, otherwise one byte, rounded up to whole bytes: a cell of
  // 18 takes 3 or 18 bytes a row.
  font->memoryCachePitch = (cell * (oneBit ? 1 : 8) + 7) / 8;
  font->memoryCache = static_cast<unsigned char*>(Memory_Alloc(
      static_cast<std::size_t>(font->cacheHeight) * static_cast<std::size_t>(font->memoryCachePitch),
      __FILE__, __LINE__));
  if (font->memoryCache == nullptr) {
    Log_Add(u"フォントのキャッシュ用メモリの確保に失敗しました in CreateFontToHandle");
    return -1;
  }
  return 0;
}

}  // namespace

// Doubles the shorter side, width first, until enough cells fit. With cells of 24 and 100 glyphs
// wanted, 256 x 128 holds 10 x 5 = 50 and 256 x 256 holds 100, which ends the search. `cellSize`
// must be above zero, as it divides.
TextureCacheSize Font_ChooseTextureCacheSize(int cellSize, int glyphCount, int areaLimit, int largestWidth,
                                             int largestHeight) {
  int width = 8;
  int height = 8;
  const auto slotsOf = [&] { return (width / cellSize) * (height / cellSize); };
  int slots = slotsOf();
  while (slots < kFontMaxSlotCount) {
    // A requested count decides alone; the area limit applies only when the cache sizes itself.
    if (glyphCount > 0 && slots >= glyphCount) break;
    if (glyphCount <= 0 && static_cast<std::int64_t>(width) * height >= areaLimit &&
        slots >= kTextureCacheLeastSlots)
      break;
    // Once one side is at its limit only the other grows; with both there, the slots that fit have
    // to do.
    if (width >= largestWidth) {
      if (height >= largestHeight) break;
      height *= 2;
    } else if (height >= largestHeight) {
      width *= 2;
    } else if (width > height) {
      height *= 2;
    } else {
      width *= 2;
    }
    slots = slotsOf();
  }
  return TextureCacheSize{width, height, std::min(slots, kFontMaxSlotCount)};
}

int Font_MemoryCacheSlotCount(int cellSize, int glyphCount) {
  // A negative count (the game's setter takes any value) sizes itself as
  // 0 does, as the texture cache treats it, instead of a negative block.
  int slots = glyphCount;
  if (slots <= 0) slots = std::max(kMemoryCacheBytes / (cellSize * cellSize), kMemoryCacheLeastSlots);
  return std::min(slots, kFontMaxSlotCount);
}

int Font_SetupGlyphCache(const FontCreateSettings* settings, FontHandleData* font, int async) {
  SetCellSize(font);
  font->cacheInTexture = FontCacheGraph_HardwareDrawing() != 0 && settings->noTextureCache == 0 ? 1 : 0;
  font->cacheBits = font->cacheInTexture != 0 && IsAntialiased(font) ? 32 : 16;
  font->dirty = 0;
  font->dirtyLeft = font->dirtyTop = font->dirtyRight = font->dirtyBottom = 0;
  // May clear `cacheInTexture` and still succeed, which is why the next test reads the flag again
  // instead of being an else.
  if (font->cacheInTexture != 0 && SetupTextureCache(settings, font, async) < 0) return -1;
  if (font->cacheInTexture == 0 && SetupMemoryCache(settings, font) < 0) return -1;
  const int cell = font->metrics.cellSize;
  font->workBufferSize = (cell + 4) * (cell + 4);
  font->workBuffer = static_cast<unsigned char*>(
      Memory_Alloc(static_cast<std::size_t>(font->workBufferSize), __FILE__, __LINE__));
  if (font->workBuffer == nullptr) {
    Log_Add(u"フォントの作業用バッファの作成に失敗しました\n");
    return -1;
  }
  if (Font_Win_CreateCacheDib(settings, font, async) < 0) return -1;
  // Comes last, when the slot count and layout are final whichever cache was chosen.
  Font_ResetGlyphCache(font);
  return 0;
}

int Font_CreateCacheTexture(FontHandleData* font, int async) {
  if (font->cacheTextureLost != 1) return 0;
  // Cleared before the attempt, so after a failure later calls return 0 without trying again.
  font->cacheTextureLost = 0;
  const bool antialiased = IsAntialiased(font);
  const int colorBits = antialiased ? font->cacheBits : 16;
  const int sheetWidth = font->cacheWidth * (IsEdged(font) ? 2 : 1);
  font->cacheGraph = FontCacheGraph_MakeSheet(colorBits, antialiased ? 1 : 0, antialiased ? 0 : 1, sheetWidth,
                                              font->cacheHeight, async);
  font->edgeGraph = -1;
  // The edge plane is the right half of the same sheet, shown as a graph of its own.
  if (font->cacheGraph >= 0 && IsEdged(font))
    font->edgeGraph = FontCacheGraph_Derive(font->cacheGraph, font->cacheWidth, 0, font->cacheWidth,
                                            font->cacheHeight, async);
  if (font->cacheGraph < 0) return -1;
  // Arms the next rebuild: deleting this graph sets the flag back to 1.
  FontCacheGraph_SetDeleteNotify(font->cacheGraph, &font->cacheTextureLost);
  FontCacheGraph_QueryTextureSize(font->cacheGraph, &font->textureWidth, &font->textureHeight);
  // Taken from the size the graph reports, not the size requested.
  font->textureWidthReciprocal = 1.0f / static_cast<float>(font->textureWidth);
  font->textureHeightReciprocal = 1.0f / static_cast<float>(font->textureHeight);
  Font_ResetGlyphCache(font);
  return 0;
}

}  // namespace RuZiv
