// Memory-cache glyphs written into memory images: the edged-grey shading,
// the placement of horizontal and vertical glyphs, clipping, and the
// pixel sizes per screen depth. Cache bytes are laid by hand and the
// expected pixels worked out from the rules, not from the writer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/font/draw/RzFontMemImgWrite.h"
#include "library/font/draw/RzFontSoftwarePath.h"
#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;

// A memory image over the test's own buffer, filled with a sentinel.
class Canvas {
 public:
  Canvas(int width, int height, int bytesPerPixel, int kind)
      : width_(width), bytes_(bytesPerPixel), pixels_(static_cast<std::size_t>(width * height * bytesPerPixel), 0xEE) {
    EXPECT_EQ(MemImgCreate(&image_, width, height, width * bytesPerPixel, 0, kind, 0, bytesPerPixel == 4 ? 1 : 0,
                           0, pixels_.data()),
              0);
  }
  ~Canvas() { MemImgRelease(&image_); }
  MEMIMG* Image() { return &image_; }
  std::uint32_t At(int x, int y) const {
    std::uint32_t v = 0;
    std::memcpy(&v, pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * bytes_, bytes_);
    return v;
  }
  bool Untouched(int x, int y) const {
    for (int i = 0; i < bytes_; ++i)
      if (pixels_[(static_cast<std::size_t>(y) * width_ + x) * bytes_ + i] != 0xEE) return false;
    return true;
  }

 private:
  MEMIMG image_{};
  int width_;
  int bytes_;
  std::vector<std::uint8_t> pixels_;
};

// A memory-cache font whose slot 1 (cache row 1) holds a w x h glyph of
// bytes (or bits for type 0) given by `value(c, r)`.
template <typename Value>
GlyphSlot& LayGlyph(font_test::HandMadeFont& font, int w, int h, Value value) {
  FontHandleData& f = *font;
  EXPECT_NE(f.memoryCache, nullptr);
  GlyphSlot& slot = f.slots[1];
  slot.column = 0;
  slot.row = 1;
  slot.width = static_cast<std::uint16_t>(w);
  slot.height = static_cast<std::uint16_t>(h);
  slot.xOffset = 0;
  slot.yOffset = 0;
  unsigned char* cell = f.memoryCache + static_cast<std::size_t>(f.metrics.cellSize) * f.memoryCachePitch;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int v = value(c, r);
      if (f.type == 0) {
        if (v != 0) cell[r * f.memoryCachePitch + c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
      } else {
        cell[r * f.memoryCachePitch + c] = static_cast<unsigned char>(v);
      }
    }
  return slot;
}

TEST(GlyphMemImgWrite, EdgedGreyShadesFollowTheCoverageRule) {
  struct Case {
    int b, e;
    std::uint32_t body, edge, expected32;
  };
  // b = 8, e = 15: alpha 7 x 15 + 128 = 233, weight 8 x 4096 / 233 = 140;
  // red 0 + 255 x 140 / 256 = 139, green 128 x 140 / 256 = 70, blue
  // 255 + floor(-255 x 140 / 256) = 115.
  const Case cases[] = {
      {8, 15, 0xFF8000, 0x0000FF, 0xE98B4673},
      {15, 9, 0x123456, 0xABCDEF, 0xFF123456},
      {0, 15, 0x123456, 0xABCDEF, 0xF0ABCDEF},
      {0, 0, 0x123456, 0xABCDEF, 0},
      {4, 0, 0x808080, 0x000000, 0x40808080},  // a = 64, t = 256: pure body
  };
  for (const Case& c : cases)
    EXPECT_EQ(Font_EdgedGreyPixel32(c.b, c.e, c.body, c.edge), c.expected32) << c.b << "," << c.e;
  // 5-6-5: red 31 x 140 / 256 = 16, blue 31 + floor(-31 x 140 / 256) = 14.
  EXPECT_EQ(Font_EdgedGreyPixel16(8, 15, 0xF800, 0x001F), 0xE9800Eu);
  EXPECT_EQ(Font_EdgedGreyPixel16(15, 3, 0x07E0, 0x001F), 0xFF07E0u);
}

TEST(GlyphMemImgWrite, VerticalGlyphTurnsClockwise) {
  font_test::HandMadeFont font(2, 0, 12, 16);
  // Height 10, width 4: source (c, r) holds r + 1 so each row is told apart.
  const GlyphSlot& slot = LayGlyph(font, 4, 10, [](int, int r) { return r + 1; });
  Canvas canvas(120, 20, 4, kMemImgKind32);
  // right edge = 84 + 16 - 0 - 0 = 100.
  const GlyphWritePlace place{84, 2, 0, 0, 1};
  Font_WriteGlyphToMemImg(*font, slot, place, {canvas.Image(), {0, 0, 120, 20}, 32, 0x112233, 0});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 90 && x <= 99 && y >= 2 && y < 6;
      if (!inside) {
        ASSERT_TRUE(canvas.Untouched(x, y)) << x << "," << y;
        continue;
      }
      const std::uint32_t g = static_cast<std::uint32_t>(99 - x + 1);  // source row 99 - x
      ASSERT_EQ(canvas.At(x, y), g << 28 | 0x112233) << x << "," << y;
    }
}

TEST(GlyphMemImgWrite, ClippingKeepsEveryWriteInside) {
  struct Case {
    int vertical;
    win32::RECT clip;
  };
  const Case cases[] = {
      {0, {0, 0, 14, 30}},   // cuts the glyph's right half
      {0, {12, 5, 40, 30}},  // cuts its left columns and top rows
      {1, {0, 0, 95, 30}},   // vertical: keeps only the lower source rows
      {1, {93, 4, 120, 6}},
      {0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    font_test::HandMadeFont font(2, 0, 12, 16);
    const GlyphSlot& slot = LayGlyph(font, 8, 10, [](int cc, int r) { return 1 + (cc + r) % 15; });
    Canvas canvas(120, 30, 4, kMemImgKind32);
    const GlyphWritePlace place{c.vertical ? 84 : 10, 2, 0, 0, c.vertical};
    Font_WriteGlyphToMemImg(*font, slot, place, {canvas.Image(), c.clip, 32, 0, 0});
    const win32::RECT full = Font_GlyphDestRect(*font, slot, place);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inGlyph = x >= full.left && x < full.right && y >= full.top && y < full.bottom;
        const bool inClip = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
        if (!(inGlyph && inClip)) {
          ASSERT_TRUE(canvas.Untouched(x, y)) << c.vertical << " " << x << "," << y;
          continue;
        }
        // The source pixel each destination pixel shows.
        const int sc = c.vertical ? y - full.top : x - full.left;
        const int sr = c.vertical ? full.right - 1 - x : y - full.top;
        ASSERT_EQ(canvas.At(x, y), static_cast<std::uint32_t>(1 + (sc + sr) % 15) << 28)
            << c.vertical << " " << x << "," << y;
      }
  }
}

TEST(GlyphMemImgWrite, PixelSizeFollowsTheScreenDepth) {
  // 1-bit glyph on a 16-bit screen: two-byte pixels of the body colour.
  {
    font_test::HandMadeFont font(0, 0, 12, 16);
    const GlyphSlot& slot = LayGlyph(font, 11, 1, [](int c, int) { return c % 2; });
    Canvas canvas(16, 2, 2, kMemImgKind16);
    Font_WriteGlyphToMemImg(*font, slot, {0, 0, 2, 1, 0}, {canvas.Image(), {0, 0, 16, 2}, 16, 0xF81F, 0});
    for (int x = 0; x < 16; ++x) {
      const bool set = x >= 2 && x < 13 && (x - 2) % 2 == 1;
      if (set)
        EXPECT_EQ(canvas.At(x, 1), 0xF81Fu) << x;
      else
        EXPECT_TRUE(canvas.Untouched(x, 1)) << x;
      EXPECT_TRUE(canvas.Untouched(x, 0)) << x;
    }
  }
  // A grey glyph on an 8-bit screen writes nothing; on a 16-bit screen
  // four bytes with the alpha in the third.
  {
    font_test::HandMadeFont font(2, 0, 12, 16);
    const GlyphSlot& slot = LayGlyph(font, 2, 1, [](int, int) { return 9; });
    Canvas bytes(4, 1, 1, kMemImgKindByte);
    Font_WriteGlyphToMemImg(*font, slot, {0, 0, 0, 0, 0}, {bytes.Image(), {0, 0, 4, 1}, 8, 0xFF, 0});
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(bytes.Untouched(x, 0));
    Canvas wide(4, 1, 4, kMemImgKind16);
    Font_WriteGlyphToMemImg(*font, slot, {0, 0, 0, 0, 0}, {wide.Image(), {0, 0, 4, 1}, 16, 0xABCD1234, 0});
    EXPECT_EQ(wide.At(0, 0), 0x901234u);
    EXPECT_EQ(wide.At(1, 0), 0x901234u);
    EXPECT_TRUE(wide.Untouched(2, 0));
  }
}

// A clip rectangle larger than the image never writes past its pixels.
TEST(GlyphMemImgWrite, ClipBeyondTheImageStaysInside) {
  font_test::HandMadeFont font(2, 0, 12, 16);
  const GlyphSlot& slot = LayGlyph(font, 8, 8, [](int, int) { return 15; });
  std::vector<std::uint8_t> guarded(4 * 4 * 4 + 64, 0xEE);
  MEMIMG image{};
  ASSERT_EQ(MemImgCreate(&image, 4, 4, 16, 0, kMemImgKind32, 0, 1, 0, guarded.data()), 0);
  Font_WriteGlyphToMemImg(*font, slot, {-2, -2, 0, 0, 0}, {&image, {-100, -100, 100, 100}, 32, 0, 0});
  MemImgRelease(&image);
  for (std::size_t i = 64; i < guarded.size(); ++i) ASSERT_EQ(guarded[i], 0xEE) << i;
  for (std::size_t i = 0; i < 64; ++i) ASSERT_EQ(guarded[i], i % 4 == 3 ? 0xF0 : 0x00) << i;
}

// A plain font's work image needs a background value no text pixel has.
TEST(GlyphMemImgWrite, TheKeyColourAvoidsTextAndEdge) {
  struct Case {
    std::uint32_t current, colour, edge, expected;
  };
  const Case cases[] = {
      {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0001},  // red text with a red edge
      {5, 5, 6, 7},
      {5, 6, 5, 7},
      {5, 1, 2, 5},
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 1},  // wraps past both
  };
  for (const Case& c : cases)
    EXPECT_EQ(Font_ChooseKeyColour(c.current, c.colour, c.edge), c.expected) << c.current;
}

}  // namespace
