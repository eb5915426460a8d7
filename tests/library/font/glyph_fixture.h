#pragma once
// Helpers of the glyph tests: a font record with a glyph cache but no GDI
// font (for bitmaps made by hand), the cache's pixels read back, the
// texture stand-in posing as a hardware device, and GDI's outline service
// made to fail for one character. Each restores what it changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "library/font/RzFontCache.h"
#include "library/font/RzFontCacheGraph.h"
#include "library/font/RzFontGlyphPixels.h"
#include "library/font/RzFont_Internal.h"
#include "platform/gdi/fonts.h"

namespace font_test {

// A hardware device as the glyph cache sees it, for the test's lifetime.
class PosingDevice {
 public:
  explicit PosingDevice(int largestTextureSide = 8192, int screenWidth = 640, int screenHeight = 480) {
    saved_ = RuZiv::FontCacheGraph_StandInDevice();
    RuZiv::FontCacheGraph_StandInDevice() = {1, 1, 1, largestTextureSide, screenWidth, screenHeight, 0};
    RuZiv::FontCacheGraph_StandInClearUploads();
  }
  ~PosingDevice() {
    RuZiv::FontCacheGraph_StandInDevice() = saved_;
    RuZiv::FontCacheGraph_StandInClearUploads();
  }
  PosingDevice(const PosingDevice&) = delete;
  PosingDevice& operator=(const PosingDevice&) = delete;

 private:
  RuZiv::FontCacheGraphDevice saved_;
};

class OutlineFailure {
 public:
  explicit OutlineFailure(gdi::UINT character) { gdi::SetGlyphOutlineFailure(character); }
  ~OutlineFailure() { gdi::ClearGlyphOutlineFailure(); }
  OutlineFailure(const OutlineFailure&) = delete;
  OutlineFailure& operator=(const OutlineFailure&) = delete;
};

// A font record whose cache is set up from the given metrics, without a
// GDI font: glyphs are stored by hand.
class HandMadeFont {
 public:
  HandMadeFont(RuZiv::FontType type, int edgeSize, int widest, int height, int glyphCount = 0)
      : font_(std::make_unique<RuZiv::FontHandleData>()) {
    RuZiv::Font_BuildLevelTables();
    RuZiv::FontHandleData& f = *font_;
    RuZiv::Font_InitHandleRecord(&f.header);
    f.type = type;
    f.edgeSize = edgeSize;
    f.metrics.cellSize = static_cast<std::uint16_t>(widest);
    f.metrics.height = static_cast<std::uint16_t>(height);
    if (edgeSize > 4) {
      EXPECT_EQ(RuZiv::Font_CreateEdgeBrush(&f), 0);
    }
    const RuZiv::FontCreateSettings settings{0, glyphCount};
    EXPECT_EQ(RuZiv::Font_SetupGlyphCache(&settings, &f, 0), 0);
  }
  ~HandMadeFont() { RuZiv::Font_ReleaseHandleRecord(&font_->header); }
  HandMadeFont(const HandMadeFont&) = delete;
  HandMadeFont& operator=(const HandMadeFont&) = delete;

  RuZiv::FontHandleData* operator->() { return font_.get(); }
  RuZiv::FontHandleData& operator*() { return *font_; }

  // Stores a bitmap into slot 0 with the glyph box at (x, y).
  int Store(RuZiv::GlyphBitmapKind kind, const std::vector<unsigned char>& bits, int width, int height,
            int pitch, int x = 0, int y = 0, int spaceFlag = 0) {
    return RuZiv::Font_StoreGlyphInCache(font_.get(), &font_->slots[0], 'A', 0, spaceFlag, kind,
                                         bits.empty() ? nullptr : bits.data(), width, height, pitch, x, y,
                                         width, 1);
  }

  // A memory cache byte of slot 0's cell, from the cell's top left.
  int MemoryByte(int x, int y) const {
    return font_->memoryCache[static_cast<std::size_t>(y) * font_->memoryCachePitch + x];
  }
  // The texture cache pixel from the cell's top left; `edgePlane` reads
  // the twin pixel on the right.
  std::uint32_t TexturePixel(int x, int y, bool edgePlane = false) const {
    const RuZiv::BaseImage& image = font_->cacheImage;
    const int column = x + (edgePlane ? font_->cacheWidth : 0);
    std::uint32_t value = 0;
    std::memcpy(&value,
                image.pixels + static_cast<std::size_t>(y) * image.pitch +
                    static_cast<std::size_t>(column) * image.format.bytesPerPixel,
                image.format.bytesPerPixel);
    return value;
  }
  int TextureAlpha(int x, int y, bool edgePlane = false) const {
    const RuZiv::ColorFormat& f = font_->cacheImage.format;
    return static_cast<int>((TexturePixel(x, y, edgePlane) & f.alphaMask) >> f.alphaShift);
  }

 private:
  std::unique_ptr<RuZiv::FontHandleData> font_;
};

}  // namespace font_test
