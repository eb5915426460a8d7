// The glyph cache: cell sizes, the texture's growth and the memory cache's
// slot count, ring-order reuse, the extra list, lookups, and the uploads
// of changed cells to the cache texture.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/font/RzFont.h"
#include "tests/library/font/font_fixture.h"
#include "tests/library/font/glyph_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;
using font_test::HandMadeFont;
using font_test::DeviceGone;
using font_test::RecordingDevice;

// One font's measurements and the cell they must lead to. The stored height is the rounded height
// including the edge, which can be smaller than the cell.
struct CellCase {
  const char* name;
  FontType type;
  int edgeSize;
  int widest;
  int height;
  int cell;
  int storedHeight;
};

class CellSizes : public ::testing::TestWithParam<CellCase> {};

// The edge counts on both sides before rounding. Edge 2, widest 12, height 16: the width 12 + 4 =
// 16 is already a multiple of eight, the height 16 + 4 = 20 is already even, and the cell is 20.
// Without an edge, 13 x 17 becomes 16 x 18, cell 18, and 20 x 9 becomes 24 x 10, cell 24.
TEST_P(CellSizes, WidthToEightsHeightToEvenTheLargerWins) {
  const CellCase& c = GetParam();
  HandMadeFont font(c.type, c.edgeSize, c.widest, c.height);
  EXPECT_EQ(font->metrics.cellSize, c.cell);
  EXPECT_EQ(font->metrics.height, c.storedHeight);
}

INSTANTIATE_TEST_SUITE_P(GlyphCache, CellSizes,
                         ::testing::Values(CellCase{"Widest13Height17", 0, 0, 13, 17, 18, 18},
                                           CellCase{"Edge2Widest12Height16", 1, 2, 12, 16, 20, 20},
                                           CellCase{"Widest20Height9", 0, 0, 20, 9, 24, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Input to the size choice and the size expected from it. A glyph count of 0 sets no target, so
// growth then ends at the area limit, the slot maximum or the device's largest texture.
struct GrowthCase {
  const char* name;
  int cell;
  int glyphCount;
  int areaLimit;
  int largestWidth;
  int largestHeight;
  TextureCacheSize expected;
};

class TextureGrowth : public ::testing::TestWithParam<GrowthCase> {};

// Growth stops at the first size that is enough. For 250 glyphs in 16-pixel cells, 256 x 128 gives
// only 128 slots and 256 x 256 gives 256. With no count, 512 x 256 is still below 261,120 pixels,
// while 512 x 512 = 262,144 is past it, giving 32 x 32 = 1024 slots.
TEST_P(TextureGrowth, DoublesFromEightByEight) {
  const GrowthCase& c = GetParam();
  const TextureCacheSize size =
      Font_ChooseTextureCacheSize(c.cell, c.glyphCount, c.areaLimit, c.largestWidth, c.largestHeight);
  EXPECT_EQ(size.width, c.expected.width);
  EXPECT_EQ(size.height, c.expected.height);
  // The slot count can be lower than the cells that fit: 512 x 256 in 8-pixel cells holds 64 x 32
  // = 2048, but 2024 is the most that is used.
  EXPECT_EQ(size.slots, c.expected.slots);
}

// 640 x 480 x 85 % = 261,120 pixels.
INSTANTIATE_TEST_SUITE_P(
    GlyphCache, TextureGrowth,
    ::testing::Values(GrowthCase{"Count250StopsAt256Slots", 16, 250, 261120, 8192, 8192, {256, 256, 256}},
                      GrowthCase{"Count0StopsAtTheAreaLimit", 16, 0, 261120, 8192, 8192, {512, 512, 1024}},
                      GrowthCase{"AtMost2024Slots", 8, 0, 100000000, 8192, 8192, {512, 256, 2024}},
                      GrowthCase{
                          "TheWidthLimitThenGrowsTheHeight", 16, 100, 100000000, 32, 8192, {32, 1024, 128}},
                      GrowthCase{"BothLimitsStop", 16, 0, 100000000, 64, 64, {64, 64, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphCache, ATextureCacheTakesItsSizeFromTheScreenAndDevice) {
  // The device has to be there before the font is made, because the font settles on a texture or a
  // memory cache while it is being created.
  RecordingDevice device;
  HandMadeFont font(2, 0, 16, 16, 250);
  ASSERT_EQ(font->cacheInTexture, 1);
  EXPECT_EQ(font->cacheWidth, 256);
  EXPECT_EQ(font->cacheHeight, 256);
  EXPECT_EQ(font->slotCount, 256);
  EXPECT_EQ(font->cellsPerColumn, 16);
  EXPECT_EQ(font->cacheBits, 32);
  EXPECT_EQ(font->cacheImage.format.alphaMask, 0xFF000000u);
  EXPECT_EQ(font->textureWidth, 256);
  EXPECT_FLOAT_EQ(font->textureWidthReciprocal, 1.0f / 256);
  // Slot 17 sits in the second column's second row.
  EXPECT_EQ(font->slots[17].column, 1);
  EXPECT_EQ(font->slots[17].row, 1);
  // The entry just past the last slot is marked with -1, so the slot array holds one more entry
  // than slotCount.
  EXPECT_EQ(font->slots[256].slotIndex, -1);
}

TEST(GlyphCache, AnEdgedTextureCacheHasTheEdgePlaneBesideIt) {
  RecordingDevice device(64);
  HandMadeFont font(1, 1, 14, 14, 0);
  // The largest width is halved for the edge plane.
  EXPECT_EQ(font->cacheWidth, 32);
  // The image is twice the cache width, 2 x 32 = 64, with the glyph bodies in the left half and
  // the edges in the right. That is why the device's limit of 64 leaves only 32 for the cells.
  EXPECT_EQ(font->cacheImage.width, 64);
  EXPECT_EQ(font->cacheImage.format.bytesPerPixel, 2);
  EXPECT_EQ(font->cacheImage.format.alphaMask, 0x8000u);
  EXPECT_GE(font->edgeGraph, 0);
}

TEST(GlyphCache, AFailedCacheTextureFallsBackToTheMemoryCache) {
  RecordingDevice device;
  DeviceGone gone;
  HandMadeFont font(2, 0, 16, 16, 0);
  EXPECT_EQ(font->cacheInTexture, 0);
  ASSERT_NE(font->memoryCache, nullptr);
  // With no glyph count the block size decides: 327,680 / 256 = 1280 slots.
  EXPECT_EQ(font->slotCount, 0x50000 / (16 * 16));
}

// A cell size and glyph count with the number of memory slots they must give.
struct MemorySlotCase {
  const char* name;
  int cell;
  int glyphCount;
  int slots;
};

class MemorySlots : public ::testing::TestWithParam<MemorySlotCase> {};

// Without a count the block is divided by the cell's area: 327,680 / 576 = 568, rounded down. A
// 200-pixel cell would get only 8 that way and is raised to 20. A positive count is taken as it is
// up to 2024, and a negative one is treated like 0.
TEST_P(MemorySlots, FromTheGlyphCountOrTheBlockSize) {
  EXPECT_EQ(Font_MemoryCacheSlotCount(GetParam().cell, GetParam().glyphCount), GetParam().slots);
}

INSTANTIATE_TEST_SUITE_P(GlyphCache, MemorySlots,
                         ::testing::Values(MemorySlotCase{"Cell24", 24, 0, 568},
                                           MemorySlotCase{"Cell200", 200, 0, 20},
                                           MemorySlotCase{"Count100", 16, 100, 100},
                                           MemorySlotCase{"Count3000", 16, 3000, 2024},
                                           MemorySlotCase{"NegativeCountAsZero", 24, -5, 568}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphCache, AMemoryCacheIsOneColumnOfCells) {
  HandMadeFont bytes(2, 0, 24, 24);
  EXPECT_EQ(bytes->slotCount, 568);
  EXPECT_EQ(bytes->cacheHeight, 568 * 24);
  // One byte per pixel makes a row 24 bytes here. The type 0 font below packs eight pixels into a
  // byte, so its row is 24 / 8 = 3 bytes.
  EXPECT_EQ(bytes->memoryCachePitch, 24);
  EXPECT_EQ(bytes->slots[567].row, 567);
  EXPECT_EQ(bytes->slots[567].column, 0);
  HandMadeFont bits(0, 0, 24, 24);
  EXPECT_EQ(bits->memoryCachePitch, 3);
}

// Fixture for tests that need glyphs rendered from a real face, where the fonts above are built by
// hand from measurements alone.
class GlyphCacheTest : public FontTest {
 protected:
  // A face font of the given type; glyphCount 0 lets the cache size itself.
  FontHandleData* MakeFont(const char16_t* face, FontType type, int edgeSize, int glyphCount, int size = 16) {
    Start();
    const FontCreateSettings settings{0, glyphCount};
    const int handle = Font_CreateHandleFromFace(&settings, face, size, 4, type, 0, edgeSize, 0, -1, 0);
    EXPECT_GE(handle, 0);
    handle_ = handle;
    // EXPECT_GE lets the function run on after a failure, so a bad handle is turned into null here
    // and each caller asserts on the result.
    return handle >= 0 ? Font_GetHandleRecord(handle) : nullptr;
  }
  // Kept beside the record because setting a glyph image takes the handle, not the record.
  int handle_ = -1;
};

// Gives consecutive codes, so the code at index i is first + i and the slot each glyph should take
// can be worked out from its index.
std::vector<std::uint32_t> CodeRun(std::uint32_t first, int count) {
  std::vector<std::uint32_t> codes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) codes[static_cast<std::size_t>(i)] = first + static_cast<std::uint32_t>(i);
  return codes;
}

TEST_F(GlyphCacheTest, The2025thGlyphOverwritesTheFirstSlot) {
  FontHandleData* font = MakeFont(u"IPAGothic", 0, 0, 2024);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->slotCount, 2024);
  const std::vector<std::uint32_t> codes = CodeRun(0x4E00, 2025);
  // The call returns the slot of the last glyph. Index 2024 in a ring of 2024 slots wraps to slot
  // 0, pushing out 0x4E00, whose index entry must be cleared or it would lead to another
  // character's picture.
  ASSERT_EQ(Font_CacheGlyphs(2025, codes.data(), nullptr, font, 1), &font->slots[0]);
  EXPECT_EQ(font->slots[0].code, 0x4E00u + 2024);
  EXPECT_EQ(font->codePointIndex[0x4E00].present, 0);
  EXPECT_EQ(font->codePointIndex[0x4E01].slot, &font->slots[1]);
  EXPECT_EQ(font->nextSlot, 1);
  // The first character is rendered again, into the next slot of the ring.
  EXPECT_EQ(Font_FindGlyph(font, 0x4E00, 0, nullptr, nullptr, nullptr, 1, 0), &font->slots[1]);
  // Slot 1 held 0x4E01 until the line above reused it, so that character is now the one no longer
  // present.
  EXPECT_EQ(font->codePointIndex[0x4E01].present, 0);
}

// Codes from 0x20000 up are kept in the extra list, which holds 1024 entries. The ring has 2024
// slots and does not wrap here, so slot 0 loses its glyph through the list alone.
TEST_F(GlyphCacheTest, The1025thExtraGlyphDropsTheOldest) {
  FontHandleData* font = MakeFont(u"IPAGothic", 0, 0, 2024);
  ASSERT_NE(font, nullptr);
  const std::vector<std::uint32_t> codes = CodeRun(0x20000, 1025);
  ASSERT_EQ(Font_CacheGlyphs(1025, codes.data(), nullptr, font, 1), &font->slots[1024]);
  EXPECT_EQ(font->extraSlotCount, 1024);
  EXPECT_EQ(font->slots[0].valid, 0);
  // The list stays in order of age: the remaining entries move down by one and the newest goes in
  // at the end.
  EXPECT_EQ(font->extraSlots[0], &font->slots[1]);
  EXPECT_EQ(font->extraSlots[1023], &font->slots[1024]);
  // No longer found: cached again at the ring's next position.
  EXPECT_EQ(Font_FindGlyph(font, 0x20000, 0, nullptr, nullptr, nullptr, 1, 0), &font->slots[1025]);
  // Caching 0x20000 again needed room in the full list and cost the oldest entry, 0x20001. The
  // code after it is therefore the first that must still be in its old slot.
  EXPECT_EQ(Font_FindGlyph(font, 0x20002, 0, nullptr, nullptr, nullptr, 1, 0), &font->slots[2]);
}

TEST_F(GlyphCacheTest, SpacesGetSlotsWithOnlyAnAdvance) {
  FontHandleData* font = MakeFont(u"IPAGothic", 2, 0, 0);
  ASSERT_NE(font, nullptr);
  for (std::uint32_t code : {0x20u, 0x3000u}) {
    FontHandleData* holder = nullptr;
    // Start values that a successful lookup must replace, so the zeros checked below show that the
    // offsets were really written.
    int x = -1;
    int y = -1;
    const GlyphSlot* slot = Font_FindGlyph(font, code, 0, &holder, &x, &y, 1, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(holder, font);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(slot->width, 0);
    EXPECT_EQ(slot->height, 0);
    EXPECT_GT(slot->advance, 0);
    EXPECT_EQ(slot->valid, 1);
  }
}

TEST_F(GlyphCacheTest, AnImageGlyphIsFoundBeforeTheCachedOne) {
  FontHandleData* font = MakeFont(u"IPAGothic", 0, 0, 0);
  ASSERT_NE(font, nullptr);
  const GlyphSlot* cached = Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(Font_SetGlyphImageWide(handle_, u"A", 12345, 0, 0, 10), 0);
  // The seventh argument decides whether image glyphs are considered. With 1 the image wins, with
  // 0 the lookup passes over it, and the rendered glyph is still in its slot.
  EXPECT_EQ(Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0), &font->imageGlyphs[0]);
  EXPECT_EQ(Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 0, 0), cached);
}

// The box of an upload into the cache texture.
void ExpectBox(const d3d11::TextureUpload& u, const void* texture, int left, int top, int right, int bottom) {
  EXPECT_EQ(u.texture, texture);
  // The assertion leaves only this helper, not the calling test, but it keeps the box from being
  // read when the upload has none. Right and bottom lie one past the last pixel.
  ASSERT_TRUE(u.hasBox);
  EXPECT_EQ(u.box.left, static_cast<d3d11::UINT>(left));
  EXPECT_EQ(u.box.top, static_cast<d3d11::UINT>(top));
  EXPECT_EQ(u.box.right, static_cast<d3d11::UINT>(right));
  EXPECT_EQ(u.box.bottom, static_cast<d3d11::UINT>(bottom));
}

TEST_F(GlyphCacheTest, OneBatchMakesOneUploadOfTheChangedCells) {
  RecordingDevice device;
  FontHandleData* font = MakeFont(u"IPAGothic", 2, 0, 0);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->cacheInTexture, 1);
  const int cell = font->metrics.cellSize;
  d3d11::ID3D11Texture2D* texture = RecordingDevice::TextureOf(font->cacheGraph);
  ASSERT_NE(texture, nullptr);
  const std::vector<std::uint32_t> codes = CodeRun(0x3042, 5);
  ASSERT_NE(Font_CacheGlyphs(5, codes.data(), nullptr, font, 1), nullptr);
  std::vector<d3d11::TextureUpload> uploads = device.NewUploads();
  ASSERT_EQ(uploads.size(), 1u);
  // Slots fill a column from the top, so five new glyphs change a strip one cell wide and five
  // cells high, covered by a single box.
  ExpectBox(uploads[0], texture, 0, 0, cell, 5 * cell);
  EXPECT_EQ(font->dirty, 0);
  // The texture holds what the cache image holds.
  d3d11::UINT texturePitch = 0;
  const std::uint8_t* texels = d3d11::TextureMemory(texture, &texturePitch);
  const BaseImage& image = font->cacheImage;
  int inked = 0;
  for (int y = 0; y < 5 * cell; ++y) {
    for (int x = 0; x < cell; ++x) {
      std::uint32_t expected = 0;
      std::uint32_t actual = 0;
      // Image and texture each have their own pitch, so every row is located separately in both.
      std::memcpy(&expected, image.pixels + static_cast<std::size_t>(y) * image.pitch + x * 4u, 4);
      std::memcpy(&actual, texels + static_cast<std::size_t>(y) * texturePitch + x * 4u, 4);
      ASSERT_EQ(actual, expected) << x << "," << y;
      // Counts pixels with some alpha. Without the check after the loops, two blank pictures would
      // pass as equal.
      inked += (expected >> 24) != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 0);
  // Found glyphs upload nothing.
  ASSERT_NE(Font_FindGlyph(font, 0x3042, 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
  // The list still contains the batch's upload, so a size of 1 means that nothing was added.
  EXPECT_EQ(device.NewUploads().size(), 1u);
}

TEST_F(GlyphCacheTest, AnEdgedFontUploadsTheEdgePlaneToo) {
  RecordingDevice device;
  FontHandleData* font = MakeFont(u"IPAGothic", 3, 2, 0);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->cacheInTexture, 1);
  const int cell = font->metrics.cellSize;
  // The edge plane starts one cache width to the right, so its box has the same size and rows as
  // the body's and differs only in its left and right sides.
  const int shift = font->cacheWidth;
  const std::vector<std::uint32_t> codes = CodeRun(0x3042, 3);
  ASSERT_NE(Font_CacheGlyphs(3, codes.data(), nullptr, font, 1), nullptr);
  const std::vector<d3d11::TextureUpload> uploads = device.NewUploads();
  ASSERT_EQ(uploads.size(), 2u);
  d3d11::ID3D11Texture2D* texture = RecordingDevice::TextureOf(font->cacheGraph);
  ExpectBox(uploads[0], texture, 0, 0, cell, 3 * cell);
  ExpectBox(uploads[1], texture, shift, 0, shift + cell, 3 * cell);
}

TEST_F(GlyphCacheTest, NothingIsCachedWhileTheDeviceIsLostAndALostTextureIsMadeAgain) {
  RecordingDevice device;
  FontHandleData* font = MakeFont(u"IPAGothic", 2, 0, 0);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->cacheInTexture, 1);
  ASSERT_NE(Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
  {
    // The device is gone only until the end of this block. A glyph not yet cached then gives null.
    DeviceGone gone;
    EXPECT_EQ(Font_FindGlyph(font, 'B', 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
  }

  // The front end deletes its graphs when the device is lost.
  const int oldGraph = font->cacheGraph;
  ASSERT_EQ(Graphics_Graph_Delete(oldGraph), 0);
  // Deleting the graph, by whatever caller, sets this flag on the font, and creating the cache
  // texture again clears it.
  EXPECT_EQ(font->cacheTextureLost, 1);
  ASSERT_EQ(Font_CreateCacheTexture(font, 0), 0);
  EXPECT_EQ(font->cacheTextureLost, 0);
  EXPECT_EQ(Graphics_Graph_IsValid(font->cacheGraph), 1);
  EXPECT_NE(RecordingDevice::TextureOf(font->cacheGraph), nullptr);
  // The cache was emptied with it.
  EXPECT_EQ(font->codePointIndex['A'].present, 0);
  EXPECT_EQ(font->nextSlot, 0);
  // The new graph is watched too.
  ASSERT_EQ(Graphics_Graph_Delete(font->cacheGraph), 0);
  EXPECT_EQ(font->cacheTextureLost, 1);
}

}  // namespace
