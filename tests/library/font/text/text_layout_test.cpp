// The text engine's layout and measuring on fonts whose glyphs are laid
// into the cache by hand (known advances), its one-batch caching on a face
// font, and its drawing of memory-cache glyphs into a memory image.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/font/text/RzFontLayout.h"
#include "library/font/text/RzFontTextColours.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "tests/library/font/font_fixture.h"
#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;
using font_test::HandMadeFont;

// Registers a glyph in slot `index` under `code` with the given advance
// and a w x h box at (0, 0); its memory-cache bytes (grey fonts) all 15.
GlyphSlot& AddGlyph(FontHandleData& font, int index, std::uint32_t code, int advance, int w = 0, int h = 0) {
  GlyphSlot& slot = font.slots[index];
  slot.code = code;
  slot.valid = 1;
  slot.advance = static_cast<std::int16_t>(advance);
  slot.width = static_cast<std::uint16_t>(w);
  slot.height = static_cast<std::uint16_t>(h);
  font.codePointIndex[code] = {1, &slot};
  if (font.memoryCache != nullptr && font.type == 2) {
    unsigned char* cell = font.memoryCache + static_cast<std::size_t>(slot.row) * font.metrics.cellSize *
                                                  font.memoryCachePitch;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) cell[r * font.memoryCachePitch + c] = 15;
  }
  return slot;
}

struct Measured {
  int result;
  int width;
  int height;
};

Measured Measure(FontHandleData& font, const char16_t* text, int vertical = 0, int scaled = 0, double xRate = 1,
                 double yRate = 1) {
  int size[2] = {-1, -1};
  FontTextRequest request{};
  request.mode = 0;
  request.integerPositions = 1;
  request.scaled = scaled;
  request.xRate = xRate;
  request.yRate = yRate;
  request.text = text;
  request.font = &font;
  request.units = -1;
  request.vertical = vertical;
  request.sizeOut = size;
  const int result = Font_DrawStringCore(request);
  return {result, size[0], size[1]};
}

// Height 20 with a leading allowance of 4: lines of 16.
class LaidFont {
 public:
  explicit LaidFont(int charGap = 0) : font_(2, 0, 12, 20) {
    font_->metrics.leadingAllowance = 4;
    font_->charGap = charGap;
    AddGlyph(*font_, 0, u'A', 10, 4, 3);
    AddGlyph(*font_, 1, u'B', 11, 4, 3);
    AddGlyph(*font_, 2, u'C', 7);
    AddGlyph(*font_, 3, u'\n', 0);
  }
  FontHandleData& operator*() { return *font_; }
  FontHandleData* operator->() { return font_.operator->(); }

 private:
  HandMadeFont font_;
};

TEST(TextLayout, TheGapFollowsEveryCharacterTheLastToo) {
  LaidFont font(2);
  const Measured m = Measure(*font, u"AB");
  EXPECT_EQ(m.result, 25);
  EXPECT_EQ(m.width, 25);
  EXPECT_EQ(m.height, 16);
}

TEST(TextLayout, LinesMeasureTheLongestAndAddTheLinePitch) {
  struct Case {
    const char16_t* text;
    int lineGapSet, lineGap;
    int width, height;
  };
  const Case cases[] = {
      {u"AB\nC", 0, 0, 21, 16 + 16},
      {u"C\nAB", 0, 0, 21, 16 + 16},
      {u"\n", 0, 0, 0, 16 + 16},
      {u"A\n\nC", 0, 0, 10, 16 * 3},
      // A set line gap changes the distance between lines, not the last
      // line's share.
      {u"A\nC", 1, 30, 10, 30 + 16},
  };
  for (const Case& c : cases) {
    LaidFont font;
    font->lineGapSet = c.lineGapSet;
    font->lineGap = c.lineGap;
    const Measured m = Measure(*font, c.text);
    EXPECT_EQ(m.result, c.width) << c.lineGap;
    EXPECT_EQ(m.width, c.width) << c.lineGap;
    EXPECT_EQ(m.height, c.height) << c.lineGap;
  }
}

TEST(TextLayout, KerningFromTheGlyphOrFromTheFontTable) {
  LaidFont font;
  FontKerningPair pairs[] = {{u'A', u'B', -3, 0}, {u'A', u'C', 2, 0}, {u'X', u'A', 5, 0}, {u'X', u'B', 4, 0}};
  font->kerningTable = pairs;
  font->metrics.kerningPairCount = 4;
  font->slots[0].kerningRun = &pairs[0];
  font->slots[0].kerningCount = 2;
  EXPECT_EQ(Measure(*font, u"AB").result, 10 - 3 + 11);
  EXPECT_EQ(Measure(*font, u"AC").result, 10 + 2 + 7);
  // 'X' has no glyph (no advance): its pairs come from the table.
  font->codePointIndex[u'X'].present = 0;
  const int x = Measure(*font, u"XB").result;
  EXPECT_EQ(x, 4 + 11);
  font->kerningTable = nullptr;
  font->metrics.kerningPairCount = 0;
}

TEST(TextLayout, VerticalTextAdvancesByTheVerticalRate) {
  font_test::RecordingDevice device;
  HandMadeFont font(2, 0, 12, 20);
  ASSERT_NE(font->cacheInTexture, 0);
  font->metrics.leadingAllowance = 4;
  AddGlyph(*font, 0, u'A', 10);
  AddGlyph(*font, 1, u'B', 11);
  const Measured m = Measure(*font, u"AB", 1, 1, 2.0, 1.0);
  EXPECT_EQ(m.result, 21);
  EXPECT_EQ(m.width, 32);  // line height x horizontal rate
  EXPECT_EQ(m.height, 21);
  const Measured two = Measure(*font, u"A\nB", 1, 1, 2.0, 1.0);
  EXPECT_EQ(two.width, 32 + 32);
  // Horizontal text: the advance takes the horizontal rate.
  EXPECT_EQ(Measure(*font, u"AB", 0, 1, 1.5, 1.0).result, 31);
}

TEST(TextLayout, AMemoryCacheFontRefusesScaling) {
  LaidFont font;
  EXPECT_EQ(Measure(*font, u"AB", 0, 1, 2.0, 2.0).result, -1);
  EXPECT_EQ(Measure(*font, u"").result, 0);
}

TEST(TextPrepare, SelectorsAndSurrogatesMakeOneCharacter) {
  LaidFont font;
  std::uint32_t codes[8] = {};
  std::uint32_t selectors[8] = {};
  int count = -1;
  // U+E0100 is the surrogate pair DB40 DD00.
  const char16_t withSelector[] = {u'A', 0xDB40, 0xDD00, u'B', 0};
  ASSERT_EQ(Font_PrepareString(&*font, withSelector, -1, codes, selectors, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(codes[0], u'A');
  EXPECT_EQ(selectors[0], 0xE0100u);
  EXPECT_EQ(codes[1], u'B');
  EXPECT_EQ(selectors[1], 0u);

  const char16_t ordinary[] = {u'A', 0xFE0F, 0};
  ASSERT_EQ(Font_PrepareString(&*font, ordinary, -1, codes, selectors, &count), 0);
  EXPECT_EQ(count, 2);

  const char16_t pair[] = {u'A', 0xD840, 0xDC00, 0};  // U+20000
  ASSERT_EQ(Font_PrepareString(&*font, pair, -1, codes, selectors, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(codes[1], 0x20000u);
  // A length that cuts the pair drops the character.
  ASSERT_EQ(Font_PrepareString(&*font, pair, 2, codes, selectors, &count), 0);
  EXPECT_EQ(count, 1);
}

class TextPrepareFace : public font_test::FontTest {};

TEST_F(TextPrepareFace, OneCallQueuesNoMoreThanTheSlots) {
  Start();
  const FontCreateSettings settings{0, 250};
  const int handle = Font_CreateHandleFromFace(&settings, u"IPAGothic", 16, 4, 0, 0, 0, 0, -1, 0);
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  ASSERT_EQ(font->slotCount, 250);
  std::vector<char16_t> text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char16_t>(0x4E00 + i));
  text.push_back(0);
  int count = 0;
  ASSERT_EQ(Font_PrepareString(font, text.data(), -1, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 300);
  // The first 250 were cached in one batch; the ring is back at its start.
  EXPECT_EQ(font->nextSlot, 0);
  EXPECT_NE(font->codePointIndex[0x4E00].present, 0);
  EXPECT_NE(font->codePointIndex[0x4E00 + 249].present, 0);
  EXPECT_EQ(font->codePointIndex[0x4E00 + 250].present, 0);
  // The lookup of a later one caches it on its own.
  EXPECT_NE(Font_FindGlyph(font, 0x4E00 + 299, 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
  EXPECT_EQ(font->nextSlot, 1);
}

// Draws "AB" into a 40 x 10 image under the given tint; the pixels.
std::vector<std::uint32_t> DrawAB(FontHandleData& font, std::uint32_t colour, int red, int green, int blue) {
  std::vector<std::uint32_t> pixels(40 * 10, 0xEEEEEEEE);
  MEMIMG image{};
  EXPECT_EQ(MemImgCreate(&image, 40, 10, 160, 0, kMemImgKind32, 0, 1, 0,
                         reinterpret_cast<std::uint8_t*>(pixels.data())),
            0);
  const win32::RECT clip{0, 0, 40, 10};
  FontTextRequest request{};
  request.mode = 1;
  request.x = 3;
  request.y = 4;  // the leading shift of 2 moves it to row 2
  request.text = u"AB";
  request.colour = colour;
  request.destination = &image;
  request.clip = &clip;
  request.font = &font;
  request.units = -1;
  const GraphicsState savedState = g_GraphicsState;
  const int savedBits = g_GraphicsScreen.colorBits;
  g_GraphicsScreen.colorBits = 32;
  Graphics_DrawState_SetTint(red, green, blue);
  EXPECT_EQ(Font_DrawStringCore(request), 25);
  // The tint is the caller's again.
  EXPECT_EQ(g_GraphicsState.tint[2], red);
  EXPECT_EQ(g_GraphicsState.tint[1], green);
  EXPECT_EQ(g_GraphicsState.tint[0], blue);
  g_GraphicsScreen.colorBits = savedBits;
  g_GraphicsState = savedState;
  MemImgSetTint(0xFFFFFF);
  MemImgRelease(&image);
  return pixels;
}

TEST(TextLayout, DrawingWritesEachGlyphAtItsPen) {
  LaidFont font(2);
  const std::vector<std::uint32_t> pixels = DrawAB(*font, 0xFF123456, 255, 255, 255);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      // 'A' (4 x 3) at x 3, 'B' at 3 + 10 + 2 = 15, both from row 2.
      const bool inA = x >= 3 && x < 7 && y >= 2 && y < 5;
      const bool inB = x >= 15 && x < 19 && y >= 2 && y < 5;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 40 + x], inA || inB ? 0xF0123456u : 0xEEEEEEEEu)
          << x << "," << y;
    }
}

TEST(TextLayout, TheTintDarkensWrittenTextAndIsRestored) {
  LaidFont font(2);
  // Grey 128 under (128, 64, 255): each channel x tint / 255, so the
  // body tint differs from the caller's and must be set back.
  const std::vector<std::uint32_t> pixels = DrawAB(*font, 0x808080, 128, 64, 255);
  EXPECT_EQ(pixels[2 * 40 + 3], 0xF0402080u);
}

TEST(TextColours, TintAndScreenFormat) {
  const TextColours hardware = Font_PrepareTextColours(0xFFFFFF, 0x000000, nullptr, 0x808080);
  EXPECT_EQ(hardware.bodyTint, 0xFF808080u);
  EXPECT_EQ(hardware.edgeTint, 0xFF000000u);
  EXPECT_EQ(hardware.bodyPixel, 0x808080u);
  const TextColours white = Font_PrepareTextColours(0x123456, 0x654321, nullptr, 0xFFFFFF);
  EXPECT_EQ(white.bodyPixel, 0x123456u);
  EXPECT_EQ(white.edgePixel, 0x654321u);
  ColorFormat r5g6b5{};
  ColorFormat_InitR5G6B5(&r5g6b5);
  // Red 31 widens to 255, green 32 of 63 to 129; the tint halves red.
  const TextColours soft = Font_PrepareTextColours(0xF800 | 32 << 5, 0x001F, &r5g6b5, 0x80FFFF);
  EXPECT_EQ(soft.bodyTint, 0xFF808100u);
  EXPECT_EQ(soft.bodyPixel, static_cast<std::uint32_t>(128 >> 3 << 11 | 129 >> 2 << 5));
  EXPECT_EQ(soft.edgePixel, 0x001Fu);
}

}  // namespace
