// The settings of one font handle, image glyphs, the delete notice, and the
// restore after a lost device.

#include <gtest/gtest.h>

#include <string>

#include "library/font/RzFont.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;

// Each test gets a started font system and one handle made in the constructor, changes it through
// the public handle calls and reads the outcome from the record Font_GetHandleRecord returns. A
// constructor can't use ASSERT, so a failed creation shows only as a negative handle_. Records are
// looked up again after Font_RestoreAllHandles, not carried across it. The settings for creating
// fonts belong to no handle and are read with Font_GetCreateSettings.
class FontHandleTest : public FontTest {
 protected:
  FontHandleTest() {
    Start();
    handle_ = CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1);
  }
  int handle_ = -1;
};

TEST_F(FontHandleTest, The257thImageGlyphFailsAndACharacterAgainReplacesItsRecord) {
  ASSERT_GE(handle_, 0);
  // Character 0x4E00 + n goes into record n, which is why 0x4E05 is looked for at index 5 below.
  for (char16_t c = 0x4E00; c < 0x4E00 + kFontMaxImageGlyphs; ++c) {
    const char16_t text[] = {c, 0};
    ASSERT_EQ(Font_SetGlyphImageWide(handle_, text, -4, 1, 2, 3), 0) << static_cast<int>(c);
  }
  // 0x4F00 is 0x4E00 + 256, so it is new to the table only while kFontMaxImageGlyphs is no more
  // than 256; with a higher limit it would be a replacement and succeed.
  EXPECT_EQ(Font_SetGlyphImageWide(handle_, u"\u4F00", -4, 1, 2, 3), -1);
  // A character already there is replaced, full or not.
  EXPECT_EQ(Font_SetGlyphImageWide(handle_, u"\u4E05", -2, 7, 8, 9), 0);
  const FontHandleData* font = Font_GetHandleRecord(handle_);
  EXPECT_EQ(font->imageGlyphCount, kFontMaxImageGlyphs);
  const GlyphSlot& slot = font->imageGlyphs[5];
  EXPECT_EQ(slot.code, 0x4E05u);
  EXPECT_EQ(slot.xOffset, 7);
  EXPECT_EQ(slot.yOffset, 8);
  EXPECT_EQ(slot.advance, 9);
  EXPECT_EQ(slot.slotIndex, -2);
  EXPECT_EQ(slot.valid, 1);
  EXPECT_EQ(slot.imageGlyph, 1);
  EXPECT_EQ(slot.variationSelector, 0u);
  EXPECT_EQ(slot.indexEntry, nullptr);
  // -2 names the screen: its size is the glyph's.
  EXPECT_EQ(slot.width, 640);
  EXPECT_EQ(slot.height, 480);
}

TEST_F(FontHandleTest, ANarrowImageGlyphTextIsReadInTheHandlesCodePage) {
  ASSERT_EQ(Font_SetHandleCodePage(kCodePageShiftJis, handle_), 0);
  ASSERT_EQ(Font_SetGlyphImage(handle_, "漢字", -4, 0, 0, 16), 0);
  // Of the two characters the first is registered: 0x6F22 is 漢, decoded with the code page set
  // just before.
  EXPECT_EQ(Font_GetHandleRecord(handle_)->imageGlyphs[0].code, 0x6F22u);
  EXPECT_EQ(Font_SetGlyphImage(0x7FFFFFFF, "a", -4, 0, 0, 16), -1);
}

TEST_F(FontHandleTest, TheCodePageComesFromTheHandleTheCharsetOrTheNarrowCodePage) {
  EXPECT_EQ(Font_GetHandleCodePage(handle_), 1252);  // charset 5
  Font_SetHandleCodePage(65001, handle_);
  EXPECT_EQ(Font_GetHandleCodePage(handle_), 65001);
  const int none = CreateFontToHandle("DejaVu Sans", 16, 4, 0, 0, 0, 0, -1);
  EXPECT_EQ(Font_GetHandleCodePage(none), g_NarrowCodePage);
  // -2 stands for the default font: the size call accepts it, while the code page call answers -1
  // at this point.
  EXPECT_EQ(Font_GetHandleCodePage(-2), -1);
  EXPECT_GE(Font_GetHandleSize(-2), 0);
}

TEST_F(FontHandleTest, InvalidHandlesGiveMinusOneAndChangeNothing) {
  const int deleted = CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1);
  ASSERT_EQ(Font_DeleteHandle(deleted), 0);
  // The last value keeps the live handle's other bits but loses its type bits, so it must be
  // refused for its type alone.
  for (int handle : {deleted, -1, 0, 0x7FFFFFFF, handle_ & ~kHandleTypeMask}) {
    EXPECT_EQ(Font_SetHandleCharGap(3, handle), -1);
    EXPECT_EQ(Font_GetHandleSize(handle), -1);
    EXPECT_EQ(Font_IsValidHandle(handle), 0);
    EXPECT_EQ(Font_IsHandleCachedInTexture(handle), -1);
    EXPECT_EQ(Font_GetHandleRecord(handle), nullptr);
    EXPECT_EQ(Font_GetHandleInfo(nullptr, nullptr, nullptr, handle, nullptr, nullptr, nullptr, nullptr), -1);
  }
  EXPECT_EQ(Font_DeleteHandle(deleted), -1);
}

TEST_F(FontHandleTest, TheDeleteNoticeIsClearedNowAndSetByTheDeletion) {
  // 7 is neither of the two values written, so both the clearing and the setting show. The handle
  // keeps the address, so the variable must live until the deletion has written to it.
  std::int32_t deleted = 7;
  ASSERT_EQ(Font_SetHandleDeleteNotify(handle_, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  Font_DeleteHandle(handle_);
  EXPECT_EQ(deleted, 1);
}

TEST_F(FontHandleTest, ARestoreKeepsTheHandleItsGapsAndCodePageButNotItsImageGlyphs) {
  ASSERT_EQ(Font_SetHandleCharGap(3, handle_), 0);
  ASSERT_EQ(Font_SetHandleLineGap(-2, handle_), 0);
  ASSERT_EQ(Font_SetHandleCodePage(65001, handle_), 0);
  ASSERT_EQ(Font_SetGlyphImageWide(handle_, u"A", -4, 0, 0, 8), 0);
  const int other = CreateFontToHandle("IPAGothic", 24, 6, 2, 1, 0, 1, -1);
  ASSERT_GE(other, 0);
  Font_SetHandleCharGap(-1, other);
  const FontMetricsBlock metricsBefore = Font_GetHandleRecord(other)->metrics;

  ASSERT_EQ(Font_RestoreAllHandles(), 0);
  const FontHandleData* font = Font_GetHandleRecord(handle_);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->charGap, 3);
  EXPECT_EQ(font->lineGapSet, 1);
  EXPECT_EQ(font->lineGap, -2);
  EXPECT_EQ(font->textCodePage, 65001);
  EXPECT_EQ(font->imageGlyphCount, 0);
  EXPECT_EQ(std::u16string(font->wideFaceName), u"DejaVu Sans");
  const FontHandleData* second = Font_GetHandleRecord(other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->charGap, -1);
  // The flag has to come back as 0, or the distance between lines would be taken from lineGap
  // instead of the font's own line pitch.
  EXPECT_EQ(second->lineGapSet, 0);
  EXPECT_EQ(second->type, 2);
  EXPECT_EQ(second->metrics.size, metricsBefore.size);
  EXPECT_EQ(second->metrics.italic, 1);
  EXPECT_EQ(second->metrics.height, metricsBefore.height);
}

TEST_F(FontHandleTest, ARestoredDefaultFontStaysTheDefaultInsteadOfTakingASlot) {
  Font_GetHandleSize(-2);
  const int defaultFont = Font_GetDefaultHandle();
  ASSERT_GT(defaultFont, 0);
  // Counted once the default font exists. A restore that lost track of it would let the next call
  // with -2 make another, and the count would rise.
  const int liveFonts = g_HandleTypeTable[kHandleType_Font].count;
  for (int restore = 0; restore < 3; ++restore) {
    ASSERT_EQ(Font_RestoreAllHandles(), 0);
    EXPECT_EQ(Font_GetDefaultHandle(), defaultFont);
    EXPECT_GE(Font_GetHandleSize(-2), 0);
    EXPECT_EQ(Font_GetDefaultHandle(), defaultFont);
    EXPECT_EQ(g_HandleTypeTable[kHandleType_Font].count, liveFonts);
  }
  // Still the default: deleting it is noticed.
  Font_DeleteHandle(defaultFont);
  EXPECT_EQ(Font_GetDefaultHandle(), -1);
}

TEST_F(FontHandleTest, ARestoreBeforeTheStartFails) {
  Font_TerminateSystem();
  EXPECT_EQ(Font_RestoreAllHandles(), -1);
  EXPECT_EQ(CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1), -1);
}

TEST_F(FontHandleTest, CreationSettingsAreCopiedIntoTheRecord) {
  FontCreateSettings settings{};
  EXPECT_EQ(Font_GetCreateSettings(&settings), &settings);
  EXPECT_EQ(settings.noTextureCache, 0);
  // The stored flag is the reverse of the argument: 0 gives noTextureCache 1, and 1 gives 0.
  Font_SetCreateCacheInTexture(0);
  Font_SetCreateCacheGlyphCount(250);
  Font_GetCreateSettings(&settings);
  EXPECT_EQ(settings.noTextureCache, 1);
  EXPECT_EQ(settings.glyphCount, 250);
  Font_SetCreateCacheInTexture(1);
  EXPECT_EQ(Font_GetCreateSettings(&settings)->noTextureCache, 0);
}

}  // namespace
