#pragma once
// The font record behind every "Font" handle and the records it holds:
// the metrics block (laid out as a font data image's, so that one copy
// fills it), glyph slots, kerning pairs and the Windows part.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/gdi/types.h"

namespace RuZiv {

// How glyphs are rendered. Bit 0: edge; bit 1: anti-aliased; bits 4 and 5:
// the supersampling factor (4, 8 or 16 for 1, 2 or 3).
using FontType = std::int32_t;
inline constexpr FontType kFontTypeEdgeBit = 0x01;
inline constexpr FontType kFontTypeAntialiasBit = 0x02;

// Copied by value into every creation.
struct FontCreateSettings {
  // Non-zero keeps the glyph cache in memory even when hardware draws.
  std::int32_t noTextureCache;
  // Glyph slots of fonts made from now on; 0 lets the cache size itself.
  std::int32_t glyphCount;
};

// One cached glyph, or one image glyph (then slotIndex is a graph handle).
struct FontKerningPair;
struct GlyphSlot;
struct CodePointIndexEntry {
  std::int32_t present;
  GlyphSlot* slot;
};

struct GlyphSlot {
  std::uint32_t code;
  std::uint32_t variationSelector;  // 0 for none
  std::uint8_t valid;
  std::uint8_t imageGlyph;
  std::int16_t xOffset;
  std::int16_t yOffset;
  std::int16_t advance;
  std::uint16_t width;
  std::uint16_t height;
  std::int32_t slotIndex;
  std::int32_t column;
  std::int32_t row;
  FontKerningPair* kerningRun;
  std::uint32_t kerningCount;
  CodePointIndexEntry* indexEntry;
};

// Sorted by first × 65,536 + second, compared unsigned.
struct FontKerningPair {
  std::uint32_t first;
  std::uint32_t second;
  std::int32_t amount;
  std::int32_t reserved;
};
static_assert(sizeof(FontKerningPair) == 16);

#pragma pack(push, 1)
struct FontMetricsBlock {
  std::uint16_t thickness;  // GDI weight / 100
  std::uint16_t size;
  std::uint16_t height;
  std::uint16_t leadingAllowance;
  std::uint8_t italic;
  std::uint8_t reserved1;
  // The widest character until the glyph cache sets the cell size.
  std::uint16_t cellSize;
  std::uint16_t charset;
  std::uint16_t charsetCodePage;  // 0xFFFF: none
  std::uint16_t ascent;
  std::uint16_t reserved2;
  std::uint32_t kerningPairCount;
  std::uint8_t reserved3[40];
};
#pragma pack(pop)
static_assert(sizeof(FontMetricsBlock) == 64);

// What the font holds of GDI.
struct FontWindowsPart {
  // 1 when GDI's glyph outlines failed for the space: glyphs are drawn
  // with TextOut into the DIB.
  std::int32_t useTextOut;
  gdi::HBITMAP glyphDib;
  unsigned char* dibBits;
  std::int32_t dibPitch;
  gdi::HFONT gdiFont;
  unsigned char* outlineBuffer;
  std::int32_t outlineBufferSize;
};

inline constexpr int kFontMaxHandles = 40;
inline constexpr int kFontGlyphSlots = 2025;  // 2,024 in use and an end marker
inline constexpr int kFontMaxSlotCount = 2024;
inline constexpr int kFontCodePointIndexSize = 65536;
inline constexpr int kFontMaxExtraSlots = 1024;
inline constexpr int kFontMaxImageGlyphs = 256;
inline constexpr int kFontFaceUnits = 256;

// Every field starts zero (the handle system clears new entries).
struct FontHandleData {
  HandleEntryHeader header;
  FontWindowsPart* windowsPart;  // points at `windows` below
  std::int32_t* deleteNotify;
  // Font data images.
  std::int32_t fromDataImage;
  unsigned char* dataImage;
  std::int32_t dataImageSize;
  unsigned char* dataHeader;
  unsigned char* dataGlyphTable;
  unsigned char* dataBitmapBase;
  std::int32_t dataGlyphKind;
  unsigned char** dataIndex;
  unsigned char** dataExtraList;
  unsigned char* dataDecodeBuffer;
  // The glyph cache.
  GlyphSlot slots[kFontGlyphSlots];
  CodePointIndexEntry codePointIndex[kFontCodePointIndexSize];
  std::int32_t extraSlotCount;
  GlyphSlot* extraSlots[kFontMaxExtraSlots];
  std::int32_t nextSlot;
  std::int32_t slotCount;
  unsigned char* memoryCache;
  std::int32_t memoryCachePitch;
  FontKerningPair* kerningTable;
  std::int32_t imageGlyphCount;
  GlyphSlot imageGlyphs[kFontMaxImageGlyphs];
  char faceName[kFontFaceUnits];          // narrow code page
  char16_t wideFaceName[kFontFaceUnits];  // wide code page
  FontMetricsBlock metrics;
  std::int32_t textCodePage;  // -1: decided by the charset
  std::int32_t charGap;
  std::int32_t lineGapSet;
  std::int32_t lineGap;
  FontType type;
  std::int32_t edgeSize;
  // Edge sizes above 4: a (2e+1) x (2e+1) palette image, index 1 inside
  // the circle of radius e.
  BaseImage edgeBrush;
  std::int32_t cacheWidth;
  std::int32_t cacheHeight;
  std::int32_t cellsPerColumn;
  unsigned char* workBuffer;
  std::int32_t workBufferSize;
  std::int32_t cacheGraph;  // -1: none
  std::int32_t edgeGraph;   // -1: none
  std::int32_t cacheTextureLost;
  // The texture cache's system-memory copy (twice the cache width for
  // edged fonts: the edge plane on the right).
  BaseImage cacheImage;
  std::int32_t cacheBits;
  std::int32_t textureWidth;
  std::int32_t textureHeight;
  float textureWidthReciprocal;
  float textureHeightReciprocal;
  std::int32_t dirty;
  std::int32_t dirtyLeft;
  std::int32_t dirtyTop;
  std::int32_t dirtyRight;
  std::int32_t dirtyBottom;
  std::int32_t cacheInTexture;
  FontWindowsPart windows;
};

}  // namespace RuZiv
