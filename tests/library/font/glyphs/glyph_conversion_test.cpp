// Glyph bitmaps into cache cells: supersampling, the level conversions,
// edges, and the values each cache holds.

#include <gtest/gtest.h>

#include <vector>

#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;
using font_test::HandMadeFont;
using font_test::RecordingDevice;

// Set bits of a 1-bit bitmap counted one by one.
int NaiveBitSum(const std::vector<unsigned char>& bits, int pitch, int height, int firstRow, int rows,
                int firstColumn, int columns) {
  int sum = 0;
  for (int y = firstRow; y < firstRow + rows; ++y) {
    if (y < 0 || y >= height) continue;
    for (int x = firstColumn; x < firstColumn + columns; ++x)
      sum += (bits[static_cast<std::size_t>(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
  }
  return sum;
}

// A 4x4-supersampled glyph 8 pixels wide and 6 rows high whose box starts
// at y = 6: two blank rows above it share the first output row.
const std::vector<unsigned char> kSixRows = {0xF0, 0, 0, 0, 0x3C, 0, 0, 0, 0xFF, 0, 0, 0,
                                             0x81, 0, 0, 0, 0x0F, 0, 0, 0, 0x66, 0, 0, 0};

TEST(GlyphConversion, SupersamplingCountsTheBlankRowsAboveInTheFirstOutputRow) {
  HandMadeFont font(18, 0, 12, 16);
  ASSERT_EQ(font.Store(kGlyphBits1x4, kSixRows, 8, 6, 4, 0, 6), 0);
  const GlyphSlot& slot = font->slots[0];
  EXPECT_EQ(slot.yOffset, 1);
  ASSERT_EQ(slot.height, 2);  // (6 + 2) / 4
  ASSERT_EQ(slot.width, 2);
  for (int r = 0; r < 2; ++r) {
    for (int j = 0; j < 2; ++j) {
      // Output row r covers source rows 4r - 2 to 4r + 1.
      const int sum = NaiveBitSum(kSixRows, 4, 6, 4 * r - 2, 4, 4 * j, 4);
      EXPECT_EQ(font.MemoryByte(j, r), sum == 0 ? 0 : sum - 1) << r << "," << j;
    }
  }
}

TEST(GlyphConversion, SupersamplingIntoA32BitTextureGives65Levels) {
  RecordingDevice device;
  HandMadeFont font(18, 0, 12, 16);
  ASSERT_EQ(font->cacheInTexture, 1);
  ASSERT_EQ(font.Store(kGlyphBits1x4, kSixRows, 8, 6, 4, 0, 6), 0);
  for (int r = 0; r < 2; ++r) {
    for (int j = 0; j < 2; ++j) {
      const int sum = NaiveBitSum(kSixRows, 4, 6, 4 * r - 2, 4, 4 * j, 4);
      // Four times the sum, as 65 levels: alpha 4 (4 sum - 1).
      EXPECT_EQ(font.TextureAlpha(1 + j, 1 + r), sum == 0 ? 0 : 4 * (4 * sum - 1)) << r << "," << j;
    }
  }
}

TEST(GlyphConversion, AFullSixteenBySixteenBlockIs255InATextureAndLevel15InMemory) {
  const std::vector<unsigned char> block(16 * 4, 0xFF);
  {
    HandMadeFont memory(50, 0, 12, 16);
    ASSERT_EQ(memory.Store(kGlyphBits1x16, block, 16, 16, 4), 0);
    EXPECT_EQ(memory.MemoryByte(0, 0), 15);
  }
  RecordingDevice device;
  HandMadeFont texture(50, 0, 12, 16);
  ASSERT_EQ(texture.Store(kGlyphBits1x16, block, 16, 16, 4), 0);
  EXPECT_EQ(texture.TexturePixel(1, 1), 0xFFFFFFFFu);
}

struct CacheValueCase {
  const char* name;
  FontType type;
  bool texture;
  GlyphBitmapKind kind;
  unsigned char level;
  std::uint32_t expected;  // the texture pixel, or the memory byte
};

class CacheValues : public ::testing::TestWithParam<CacheValueCase> {};

TEST_P(CacheValues, OnePixelGlyph) {
  const CacheValueCase& c = GetParam();
  std::unique_ptr<RecordingDevice> device;
  if (c.texture) device = std::make_unique<RecordingDevice>();
  HandMadeFont font(c.type, (c.type & 1) != 0 ? 1 : 0, 12, 16);
  ASSERT_EQ(font->cacheInTexture, c.texture ? 1 : 0);
  ASSERT_EQ(font.Store(c.kind, {c.level, 0, 0, 0}, 1, 1, 4), 0);
  const int inset = (c.type & 1) != 0 ? 1 : 0;
  if (c.texture)
    EXPECT_EQ(font.TexturePixel(1 + inset, 1 + inset), c.expected);
  else
    EXPECT_EQ(static_cast<std::uint32_t>(font.MemoryByte(inset, inset)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    GlyphConversion, CacheValues,
    ::testing::Values(
        // 32-bit A8R8G8B8 textures: 16v - 1 for 17 levels, 4(v - 1) for 65, v for 256.
        CacheValueCase{"Texture17Level0", 2, true, kGlyphLevels17, 0, 0x00FFFFFF},
        CacheValueCase{"Texture17Level1", 2, true, kGlyphLevels17, 1, 0x0FFFFFFF},
        CacheValueCase{"Texture17Level16", 2, true, kGlyphLevels17, 16, 0xFFFFFFFF},
        CacheValueCase{"Texture65Level1", 2, true, kGlyphLevels65, 1, 0x00FFFFFF},
        CacheValueCase{"Texture65Level64", 2, true, kGlyphLevels65, 64, 0xFCFFFFFF},
        CacheValueCase{"Texture256Level200", 2, true, kGlyphLevels256, 200, 0xC8FFFFFF},
        CacheValueCase{"TextureOnOffByte", 2, true, kGlyphBytesOnOff, 9, 0xFFFFFFFF},
        // An edged font's glyph plane is full at the top level.
        CacheValueCase{"EdgedTexture65Level64", 3, true, kGlyphLevels65, 64, 0xFFFFFFFF},
        CacheValueCase{"EdgedTexture65Level10", 3, true, kGlyphLevels65, 10, 0x27FFFFFF},
        // 16-bit A1R5G5B5 textures of plain fonts.
        CacheValueCase{"Texture16BitSet", 0, true, kGlyphBits1, 0x80, 0xFFFF},
        CacheValueCase{"Texture16BitClear", 0, true, kGlyphBits1, 0x40, 0x7FFF},
        CacheValueCase{"Texture16OnOffByte", 0, true, kGlyphBytesOnOff, 1, 0xFFFF},
        // Memory caches: coverage 0-15, or bits for plain fonts.
        CacheValueCase{"Memory17Level1", 2, false, kGlyphLevels17, 1, 0},
        CacheValueCase{"Memory17Level9", 2, false, kGlyphLevels17, 9, 8},
        CacheValueCase{"Memory17Level16", 2, false, kGlyphLevels17, 16, 15},
        CacheValueCase{"Memory65Level64", 2, false, kGlyphLevels65, 64, 15},
        CacheValueCase{"Memory65Level3", 2, false, kGlyphLevels65, 3, 0},
        CacheValueCase{"Memory256Level255", 2, false, kGlyphLevels256, 255, 15},
        CacheValueCase{"Memory256Level128", 2, false, kGlyphLevels256, 128, 7},
        CacheValueCase{"MemoryOneBit", 0, false, kGlyphBits1, 0x80, 0x80},
        CacheValueCase{"MemoryOneBitFromByte", 0, false, kGlyphBytesOnOff, 7, 0x80},
        CacheValueCase{"MemoryEdgedPlainGlyph", 1, false, kGlyphBits1, 0x80, 1},
        CacheValueCase{"MemoryEdgedLevelsGlyphInTheLowBits", 3, false, kGlyphLevels17, 16, 0x0F}),
    [](const ::testing::TestParamInfo<CacheValueCase>& info) { return std::string(info.param.name); });

// Edge size 1: the texture's edge plane takes the eight neighbours, the
// memory cache only the four straight ones.
TEST(GlyphConversion, EdgeSizeOneIsDiagonalInTexturesAndStraightInMemory) {
  const std::vector<unsigned char> dot = {0x80, 0, 0, 0};
  {
    RecordingDevice device;
    HandMadeFont texture(1, 1, 12, 16);
    ASSERT_EQ(texture.Store(kGlyphBits1, dot, 1, 1, 4), 0);
    // The glyph pixel sits at (2, 2): one pixel in, then the edge.
    EXPECT_EQ(texture.TexturePixel(2, 2), 0xFFFFu);
    EXPECT_EQ(texture.TexturePixel(2, 2, true), 0x7FFFu);  // emptied under the glyph
    EXPECT_EQ(texture.TexturePixel(1, 1, true), 0xFFFFu);  // diagonal
    EXPECT_EQ(texture.TexturePixel(2, 1, true), 0xFFFFu);  // straight
    EXPECT_EQ(texture.TexturePixel(3, 3, true), 0xFFFFu);
    EXPECT_EQ(texture.TexturePixel(4, 2, true), 0u);  // beyond the edge: as cleared
    EXPECT_EQ(texture.TexturePixel(1, 1), 0x7FFFu);
  }
  HandMadeFont memory(1, 1, 12, 16);
  ASSERT_EQ(memory.Store(kGlyphBits1, dot, 1, 1, 4), 0);
  const int expected[3][3] = {{0, 2, 0}, {2, 1, 2}, {0, 2, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(memory.MemoryByte(x, y), expected[y][x]) << x << "," << y;
}

TEST(GlyphConversion, EdgeSizeTwoMarksTheBrushCentreUnderTheGlyph) {
  const std::vector<unsigned char> level16 = {16, 0, 0, 0};
  HandMadeFont levels(3, 2, 12, 16);
  ASSERT_EQ(levels.Store(kGlyphLevels17, level16, 1, 1, 4), 0);
  // Glyph 15 in the low bits and the edge's 15 in the high bits.
  EXPECT_EQ(levels.MemoryByte(2, 2), 0xFF);
  EXPECT_EQ(levels.MemoryByte(0, 2), 0xF0);
  EXPECT_EQ(levels.MemoryByte(0, 0), 0x00);  // a corner the brush leaves out
  EXPECT_EQ(levels.MemoryByte(1, 0), 0xF0);

  HandMadeFont plain(1, 2, 12, 16);
  ASSERT_EQ(plain.Store(kGlyphBits1, {0x80, 0, 0, 0}, 1, 1, 4), 0);
  EXPECT_EQ(plain.MemoryByte(2, 2), 1);
  EXPECT_EQ(plain.MemoryByte(4, 3), 2);
  EXPECT_EQ(plain.MemoryByte(4, 4), 0);
}

// Edge levels combine as 1 - (1 - a)(1 - b): two neighbours of level 8 of
// 16 give 8, then 8 + (16 - 8) x 8 / 16 = 12.
TEST(GlyphConversion, EdgeLevelsOfNeighboursCombine) {
  RecordingDevice device;
  HandMadeFont font(3, 1, 12, 16);
  ASSERT_EQ(font.Store(kGlyphLevels17, {8, 8, 0, 0}, 2, 1, 4), 0);
  // Glyph origin (2, 2): (2, 1) is above the first pixel and diagonal to
  // the second; (1, 1) touches only the first.
  EXPECT_EQ(font.TextureAlpha(2, 1, true), (12 << 4) - 1);
  EXPECT_EQ(font.TextureAlpha(1, 1, true), (8 << 4) - 1);
  EXPECT_EQ(font.TextureAlpha(2, 2), (8 << 4) - 1);
  EXPECT_EQ(font.TextureAlpha(2, 2, true), (8 << 4) - 1);
}

TEST(GlyphConversion, LargeEdgesUseTheRoundBrush) {
  HandMadeFont font(1, 5, 12, 16);
  ASSERT_EQ(font.Store(kGlyphBits1, {0x80, 0, 0, 0}, 1, 1, 4), 0);
  // The circle of radius 5 about the glyph pixel at (5, 5).
  EXPECT_EQ(font.MemoryByte(5, 5), 1);
  EXPECT_EQ(font.MemoryByte(5, 0), 2);
  EXPECT_EQ(font.MemoryByte(0, 5), 2);
  EXPECT_EQ(font.MemoryByte(0, 0), 0);
  EXPECT_EQ(font.MemoryByte(9, 9), 0);
}

TEST(GlyphConversion, ARefusedKindLeavesTheSlotUnregistered) {
  HandMadeFont font(1, 1, 12, 16);
  EXPECT_EQ(font.Store(kGlyphLevels65, {64, 0, 0, 0}, 1, 1, 4), -1);
  EXPECT_EQ(font->slots[0].valid, 0);
  EXPECT_EQ(font->codePointIndex['A'].present, 0);
  RecordingDevice device;
  HandMadeFont texture(2, 0, 12, 16);
  EXPECT_EQ(texture.Store(9, {1, 0, 0, 0}, 1, 1, 4), -1);
}

TEST(GlyphConversion, TheSpaceFlagWritesNothingNotEvenTheClear) {
  HandMadeFont font(2, 0, 12, 16);
  std::memset(font->memoryCache, 0xAB, static_cast<std::size_t>(font->memoryCachePitch) * 16);
  ASSERT_EQ(font.Store(kGlyphLevels17, {16, 0, 0, 0}, 1, 1, 4, 0, 0, 1), 0);
  EXPECT_EQ(font.MemoryByte(0, 0), 0xAB);
  EXPECT_EQ(font->slots[0].width, 0);
  EXPECT_EQ(font->slots[0].advance, 1);
  EXPECT_EQ(font->slots[0].valid, 1);
}

TEST(GlyphConversion, FourBitGlyphsAreUnpackedHighNibbleFirst) {
  HandMadeFont memory(2, 0, 12, 16);
  ASSERT_EQ(memory.Store(kGlyphNibbles16, {0xF1, 0x70, 0, 0}, 3, 1, 4), 0);
  // 15 -> 16 -> 15, 1 -> 2 -> 1, 7 -> 8 -> 7.
  EXPECT_EQ(memory.MemoryByte(0, 0), 15);
  EXPECT_EQ(memory.MemoryByte(1, 0), 1);
  EXPECT_EQ(memory.MemoryByte(2, 0), 7);
  RecordingDevice device;
  HandMadeFont texture(2, 0, 12, 16);
  ASSERT_EQ(texture.Store(kGlyphNibbles16, {0xF1, 0x70, 0, 0}, 3, 1, 4), 0);
  // 64 v / 15 as 65 levels.
  EXPECT_EQ(texture.TextureAlpha(1, 1), 4 * (64 - 1));
  EXPECT_EQ(texture.TextureAlpha(2, 1), 4 * (64 * 1 / 15 - 1));
  EXPECT_EQ(texture.TextureAlpha(3, 1), 4 * (64 * 7 / 15 - 1));
}

// A box larger than the cell (damaged data) is cut to the cell.
TEST(GlyphConversion, AnOversizedBoxStaysInsideItsCell) {
  HandMadeFont font(2, 0, 12, 16, 2);
  std::memset(font->memoryCache, 0, static_cast<std::size_t>(font->memoryCachePitch) * font->cacheHeight);
  const std::vector<unsigned char> wide(64 * 64, 16);
  ASSERT_EQ(RuZiv::Font_StoreGlyphInCache(&*font, &font->slots[0], 'A', 0, 0, kGlyphLevels17, wide.data(), 64,
                                          64, 64, 0, 0, 64, 1),
            0);
  // The second cell, right below, is untouched.
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < font->memoryCachePitch; ++x) ASSERT_EQ(font.MemoryByte(x, y), 0);
}

}  // namespace
