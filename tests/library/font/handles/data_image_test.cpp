// Fonts from font data images: images written by the test tool reload with
// the same glyph records and draw their bitmaps; versions 0 and 1; the
// refused versions and damaged images; the built-in image.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/handles/RzFontFallback.h"
#include "tests/library/core/memory/exhausted_small_heap.h"
#include "tests/library/font/draw/software_fixture.h"
#include "tests/library/font/font_data_image_writer.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;
using font_test::Bytes;
using font_test::DataGlyph;
using font_test::DataImageSpec;

// A 1-bit glyph of w x h pixels whose pixel (x, y) is ink when (x + 2y) % 3
// is 0, rows padded to `pitch` bytes.
DataGlyph PatternGlyph(std::uint32_t code, int w, int h, int pitch, bool packed, int x = 1, int y = 2,
                       int advance = 9) {
  // The buffer holds exactly pitch times h bytes and starts at zero, so the padding after each
  // row's last pixel stays zero and only ink bits are set.
  DataGlyph g{code, x, y, advance, w, h, pitch, Bytes(static_cast<std::size_t>(pitch) * h, 0), packed};
  // Bits run from the most significant down, the leftmost pixel in the highest bit. Pixel 9 of row
  // 0 is ink since 9 % 3 is 0; it goes to byte 9 / 8 = 1 with the mask 0x80 >> 1 = 0x40.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if ((c + 2 * r) % 3 == 0) g.bits[static_cast<std::size_t>(r) * pitch + c / 8] |= 0x80 >> (c % 8);
  return g;
}

// A grey glyph (4 or 8 bits) of ramps.
DataGlyph GreyGlyph(std::uint32_t code, int format, bool packed) {
  const int w = 6;
  const int h = 5;
  // Six pixels take 3 bytes in format 1, two to a byte, and 6 bytes in format 2, one to a byte.
  // Any other format would get the pitch of format 2.
  const int pitch = format == 1 ? 3 : 6;
  DataGlyph g{code, 0, 1, 7, w, h, pitch, Bytes(static_cast<std::size_t>(pitch) * h, 0), packed};
  // The product is cut to its low byte, so the ramp wraps: index 6 gives 222, and index 7 gives
  // 259, stored as 3.
  for (std::size_t i = 0; i < g.bits.size(); ++i) g.bits[i] = static_cast<std::uint8_t>(i * 37);
  return g;
}

// Gives the new handle, or -1 when the image is refused. Callers may pass a temporary, because the
// font keeps its own copy of the bytes.
int Create(const Bytes& image, int edgeSize = 0) {
  return Font_CreateHandleFromMemoryData(image.data(), static_cast<int>(image.size()), edgeSize);
}

// Compares the record's numbers only; the bitmap bits are left to the drawing test. A missing
// glyph ends this helper but not the calling test, so a loop over glyphs goes on and the trace
// names the code that failed.
void ExpectSameRecord(FontHandleData* font, const DataGlyph& g) {
  SCOPED_TRACE(g.code);
  const GlyphSlot* slot = Font_FindGlyph(font, g.code, 0, nullptr, nullptr, nullptr, 1, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->xOffset, g.xOffset);
  EXPECT_EQ(slot->yOffset, g.yOffset);
  EXPECT_EQ(slot->advance, g.advance);
  EXPECT_EQ(slot->width, g.width);
  EXPECT_EQ(slot->height, g.height);
}

class DataImageTest : public font_test::FontTest {
 protected:
  // The font system runs before each test body, so the tests can create fonts at once.
  DataImageTest() { Start(); }
};

TEST_F(DataImageTest, AWrittenImageReloadsWithTheSameGlyphRecords) {
  struct Case {
    const char* name;
    int format;
    bool packed;
    FontType type;
  };
  // The expected type follows from the bitmap format alone: 0 for 1 bit, 0x12 for 4 bits, 0x22 for
  // 8 bits. The two 1-bit cases show that packing does not change it.
  const Case cases[] = {
      {"1 bit", 0, false, 0},          {"1 bit packed", 0, true, 0}, {"4 bits", 1, false, 0x12},
      {"8 bits packed", 2, true, 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataImageSpec spec;
    spec.bitmapFormat = c.format;
    if (c.format == 0) {
      // The glyphs differ where a reader could slip: 'B' needs 1 byte a row but has a pitch of 4,
      // its x offset is negative, and 0x20B9F lies above 0xFFFF, so it does not fit one UTF-16
      // unit.
      spec.glyphs = {PatternGlyph('A', 11, 13, 2, c.packed), PatternGlyph('B', 7, 9, 4, c.packed, -1, 3, 8),
                     PatternGlyph(0x20B9F, 12, 12, 2, c.packed, 0, 0, 14)};
    } else {
      spec.glyphs = {GreyGlyph('A', c.format, c.packed), GreyGlyph(0x20B9F, c.format, c.packed)};
    }
    // A glyph without pixels still needs its record, since its advance of 5 moves the text on. Its
    // size, pitch and bitmap are all empty, and the image must load all the same.
    spec.glyphs.push_back(DataGlyph{' ', 0, 0, 5, 0, 0, 0, {}, false});
    const int handle = Create(font_test::WriteFontDataImage(spec));
    ASSERT_GE(handle, 0);
    FontHandleData* font = Font_GetHandleRecord(handle);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->type, c.type);
    // The spec sets no size, height or face here, so these three checks rest on the defaults of
    // DataImageSpec and must change with them.
    EXPECT_EQ(font->metrics.size, 16);
    EXPECT_EQ(font->metrics.height, 18);
    EXPECT_EQ(std::u16string(font->wideFaceName), u"TestFace");
    for (const DataGlyph& g : spec.glyphs) ExpectSameRecord(font, g);
    EXPECT_EQ(Font_FindGlyph(font, 'Z', 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
    // Variation selectors never have a glyph here.
    EXPECT_EQ(Font_FindGlyph(font, 'A', 0xE0100, nullptr, nullptr, nullptr, 1, 0), nullptr);
    Font_DeleteHandle(handle);
  }
}

TEST_F(DataImageTest, VersionZeroReadsItsFormatEarlierAndHasNoKerning) {
  DataImageSpec spec;
  spec.version = 0;
  spec.bitmapFormat = 2;
  spec.glyphs = {GreyGlyph('A', 2, false)};
  const int old = Create(font_test::WriteFontDataImage(spec));
  ASSERT_GE(old, 0);
  // Type 0x22 can only come out if the 8-bit format was read from the place where version 0 keeps
  // it.
  EXPECT_EQ(Font_GetHandleRecord(old)->type, 0x22);
  EXPECT_EQ(Font_GetHandleRecord(old)->metrics.kerningPairCount, 0u);
  EXPECT_EQ(Font_GetHandleRecord(old)->metrics.ascent, 15);
  ExpectSameRecord(Font_GetHandleRecord(old), spec.glyphs[0]);

  spec.version = 1;
  spec.bitmapFormat = 0;
  spec.glyphs = {PatternGlyph('A', 8, 8, 1, false, 0, 0, 10), PatternGlyph('V', 8, 8, 1, false, 0, 0, 11)};
  spec.kerning = {{'A', 'V', -3}};
  const int kerned = Create(font_test::WriteFontDataImage(spec));
  ASSERT_GE(kerned, 0);
  EXPECT_EQ(Font_GetHandleRecord(kerned)->metrics.kerningPairCount, 1u);
  // The width is the sum of both advances with the pair's amount added between them: 10 - 3 + 11 =
  // 18. Without the kerning it would be 21.
  EXPECT_EQ(Font_MeasureStringWide(u"AV", -1, -1, kerned, 0), 10 - 3 + 11);
}

TEST_F(DataImageTest, OtherVersionsAndMagicsAreRefused) {
  DataImageSpec spec;
  spec.glyphs = {PatternGlyph('A', 8, 8, 1, false)};
  Bytes image = font_test::WriteFontDataImage(spec);
  // Byte 4 is the low byte of the version, which follows the four bytes of the magic.
  image[4] = 2;
  EXPECT_EQ(Create(image), -1);
  // The version is made valid again first, so that the next refusal can only be due to the magic.
  image[4] = 1;
  image[0] = 'G';
  EXPECT_EQ(Create(image), -1);
  // Here the magic and the version are right, but the image ends straight after them.
  EXPECT_EQ(Create(Bytes{'F', 'N', 'T', 'F', 1, 0}), -1);
}

TEST_F(DataImageTest, TheLaterOfTwoRecordsOfOneCodeWins) {
  DataImageSpec spec;
  // The two records differ in every field that ExpectSameRecord compares, so a mix of both would
  // fail as well.
  spec.glyphs = {PatternGlyph('A', 8, 8, 1, false, 0, 0, 5), PatternGlyph('A', 6, 6, 1, false, 1, 1, 12)};
  const int handle = Create(font_test::WriteFontDataImage(spec));
  ASSERT_GE(handle, 0);
  ExpectSameRecord(Font_GetHandleRecord(handle), spec.glyphs[1]);
}

// Every offset and size of the image is outside input: damage of any of
// them makes no font (and no read beyond the image, which the sanitizer
// would report).
TEST_F(DataImageTest, DamagedImagesMakeNoFont) {
  DataImageSpec spec;
  spec.glyphs = {PatternGlyph('A', 11, 13, 2, false), PatternGlyph('B', 11, 13, 2, true)};
  const Bytes good = font_test::WriteFontDataImage(spec);
  // The undamaged image has to load, or the refusals below would prove nothing about the damage.
  ASSERT_GE(Create(good), 0);
  // Damage to glyph records is done in this copy of the info block, which WithInfoBlock then puts
  // into the image. Header fields are changed directly in the image's bytes.
  const Bytes info = font_test::InfoBlockOf(spec);
  const std::size_t recordA = font_test::kInfoGlyphRecordsV1;
  const std::size_t recordB = recordA + font_test::kGlyphRecordBytes;

  // Overwrites four bytes of one record, lowest byte first: 1000 is 0x3E8 and is written as E8 03
  // 00 00.
  auto withRecordField = [&](std::size_t record, std::size_t field, std::uint32_t value) {
    Bytes changed = info;
    for (int i = 0; i < 4; ++i) changed[record + field + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return font_test::WithInfoBlock(good, changed);
  };
  auto withHeader = [&](std::size_t at, std::uint32_t value) {
    Bytes changed = good;
    for (int i = 0; i < 4; ++i) changed[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return changed;
  };
  struct Case {
    const char* name;
    Bytes image;
  };
  // Each case breaks one thing. Field 12 holds the width in its low half and the height in its
  // high half, so 400 rows at a pitch of 2 claim 800 bytes. A pitch of 1 holds 8 pixels where the
  // glyph has 11. A count of 0x80000000 is there to overflow a 32-bit product with the record
  // size.
  const Case cases[] = {
      {"cut inside the info block", Bytes(good.begin(), good.begin() + 40)},
      {"cut inside the bitmaps", Bytes(good.begin(), good.end() - 3)},
      {"bitmap beyond the area", withRecordField(recordA, 16, 1000)},
      {"pitch too small for the width", withRecordField(recordA, 20, 1)},
      {"height beyond the area", withRecordField(recordA, 12, 11 | 400u << 16)},
      {"packed block beyond the area", withRecordField(recordB, 16, static_cast<std::uint32_t>(good.size()))},
      {"more glyphs than records", withHeader(16, 3)},
      {"a glyph count that overflows", withHeader(16, 0x80000000u)},
      {"bitmap area beyond the image", withHeader(8, static_cast<std::uint32_t>(good.size() + 1))},
      {"decode buffer too small for the packed glyph", withHeader(12, 4)},
      {"decode buffer of gigabytes", withHeader(12, 0xF0000000u)},
      {"kerning pairs beyond the block", [&] {
         // The lambda is called on the spot, so that the changed block can be built inside the
         // table of cases.
         Bytes changed = info;
         changed[256 + 20] = 0xFF;
         return font_test::WithInfoBlock(good, changed);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Create(c.image), -1);
  }
}

TEST_F(DataImageTest, AnEdgeOfSixBuildsTheRoundBrush) {
  DataImageSpec spec;
  spec.glyphs = {PatternGlyph('A', 8, 8, 1, false)};
  const int handle = Create(font_test::WriteFontDataImage(spec), 6);
  ASSERT_GE(handle, 0);
  const FontHandleData* font = Font_GetHandleRecord(handle);
  EXPECT_EQ(font->type, 1);
  // The brush reaches six pixels to each side of its centre: 2 * 6 + 1 = 13. The plain type 0
  // becomes 1, the edge bit.
  EXPECT_EQ(font->edgeBrush.width, 13);
  EXPECT_EQ(font->edgeBrush.height, 13);
}

TEST_F(DataImageTest, TheBuiltInImageIsAFontWithoutGlyphs) {
  EXPECT_EQ(kFallbackFontImageBytes, 73);
  const int handle = Create(Bytes(kFallbackFontImage, kFallbackFontImage + kFallbackFontImageBytes));
  ASSERT_GE(handle, 0);
  FontHandleData* font = Font_GetHandleRecord(handle);
  EXPECT_EQ(font->metrics.size, 16);
  EXPECT_EQ(font->metrics.height, 18);
  EXPECT_EQ(font->metrics.charset, 1);
  EXPECT_EQ(font->metrics.charsetCodePage, 0xFFFF);
  EXPECT_EQ(font->type, 0);
  // The escapes spell the Japanese Gothic face name that an empty face also resolves to in the
  // font creation tests.
  EXPECT_EQ(std::u16string(font->wideFaceName), u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
  EXPECT_EQ(Font_FindGlyph(font, 'A', 0, nullptr, nullptr, nullptr, 1, 0), nullptr);
}

TEST_F(DataImageTest, ARestoreMakesTheFontAgainFromItsImage) {
  DataImageSpec spec;
  spec.glyphs = {PatternGlyph('A', 8, 8, 1, false, 2, 3, 9)};
  Bytes image = font_test::WriteFontDataImage(spec);
  const int handle = Create(image);
  ASSERT_GE(handle, 0);
  // The font keeps its own copy: the caller's may go.
  image.assign(image.size(), 0);
  ASSERT_EQ(Font_RestoreAllHandles(), 0);
  // The record is looked up again by handle; the test keeps no pointer across the restore.
  FontHandleData* font = Font_GetHandleRecord(handle);
  ASSERT_NE(font, nullptr);
  ExpectSameRecord(font, spec.glyphs[0]);
}

// The image is the only thing the font can be made from again: without
// memory for its copy the font stays as it was, and the log says why.
TEST_F(DataImageTest, ARestoreWithoutMemoryForTheImageKeepsTheFontAndLogs) {
  DataImageSpec spec;
  // 'B' adds 25 * 200 = 5000 unpacked bytes, so the copy that the restore has to make is a large
  // one.
  spec.glyphs = {PatternGlyph('A', 11, 13, 2, false), PatternGlyph('B', 200, 200, 25, false)};
  const Bytes image = font_test::WriteFontDataImage(spec);
  const int handle = Create(image);
  ASSERT_GE(handle, 0);
  const FontHandleData* before = Font_GetHandleRecord(handle);
  ASSERT_NE(before, nullptr);
  // Kept to show later that the font still holds the very same copy, not a new one with equal
  // bytes.
  const void* keptImage = before->dataImage;
  // The only font, so that no other font's rebuilding frees memory first.
  ASSERT_EQ(Handle_Delete(g_DefaultFontHandle), 0);
  Log_ClearMemoryText();
  {
    // The inner block ends the exhausted heap right after the restore, so the lookups and the log
    // text below do not run under it.
    core_test::ExhaustedSmallHeap heap(static_cast<std::size_t>(before->dataImageSize));
    // The restore reports success even though this font could not be made again; the log alone
    // tells of it.
    ASSERT_EQ(Font_RestoreAllHandles(), 0);
  }
  FontHandleData* font = Font_GetHandleRecord(handle);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->dataImage, keptImage);
  for (const DataGlyph& g : spec.glyphs) ExpectSameRecord(font, g);
  const std::u16string log = Log_GetMemoryText();
  // The message says that the memory for temporarily keeping the font file image could not be
  // allocated.
  EXPECT_NE(log.find(u"フォントファイルイメージを一時的に保存するメモリ領域の確保に失敗しました\n"),
            std::u16string::npos);
}

class DataImageDrawTest : public font_test::SoftwareTextTest {};

TEST_F(DataImageDrawTest, A1BitGlyphDrawsItsBitmap) {
  DataImageSpec spec;
  // The expected position below is the text position plus the glyph's own offsets, with no term
  // for leading, so the allowance has to be zero.
  spec.leadingAllowance = 0;
  // The glyph is packed, so the drawing also checks that its bitmap is decoded correctly.
  spec.glyphs = {PatternGlyph('A', 11, 13, 2, true, 1, 2, 9)};
  const Bytes image = font_test::WriteFontDataImage(spec);
  const int handle = Create(image);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(Font_DrawStringWide(20, 10, u"A", -1, 0xFFFFFF, handle, 0, 0), 0);
  const DataGlyph& g = spec.glyphs[0];
  for (int y = 0; y < 40; ++y)
    for (int x = 10; x < 40; ++x) {
      // Turns a screen position into one inside the glyph. Text at (20, 10) with offsets (1, 2)
      // puts the glyph's first pixel at (21, 12).
      const int c = x - 20 - g.xOffset;
      const int r = y - 10 - g.yOffset;
      // The bounds come first, so the pattern counts only inside the glyph. Screen pixel (22, 13)
      // is c = 1, r = 1, and 1 + 2 = 3 makes it ink. The scanned area is larger than the glyph, so
      // stray pixels fail too.
      const bool ink = c >= 0 && r >= 0 && c < g.width && r < g.height && (c + 2 * r) % 3 == 0;
      ASSERT_EQ(Pixel(x, y), ink ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

}  // namespace
