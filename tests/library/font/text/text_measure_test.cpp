// The measuring calls on a face font: the length and limit rules, and the
// UTF-16, 8-bit and default-font forms giving the same widths. Widths are
// checked against the sum of the cached glyphs' advances.

#include <gtest/gtest.h>

#include "library/font/cache/RzFontCache.h"
#include "library/font/RzFont_Internal.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;

class TextMeasureTest : public font_test::FontTest {
 protected:
  int MakeFont() {
    Start();
    const FontCreateSettings settings{0, 0};
    handle_ = Font_CreateHandleFromFace(&settings, u"IPAGothic", 16, 4, 0, 0, 0, 0, -1, 0);
    EXPECT_GE(handle_, 0);
    return handle_;
  }
  // The advances of the first `count` characters, plus the gap after each.
  int Advances(int handle, const char16_t* text, int count) {
    FontHandleData* font = Font_GetHandleRecord(handle);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
      const GlyphSlot* slot = Font_FindGlyph(font, text[i], 0, nullptr, nullptr, nullptr, 1, 0);
      EXPECT_NE(slot, nullptr);
      sum += (slot != nullptr ? slot->advance : 0) + font->charGap;
    }
    return sum;
  }
  int handle_ = -1;
};

TEST_F(TextMeasureTest, LengthZeroTakesTheTextCutToTheLimit) {
  const int handle = MakeFont();
  ASSERT_GE(handle, 0);
  const char16_t* text = u"ABCDEFGHIJ";
  ASSERT_GT(Advances(handle, text, 4), 0);
  EXPECT_EQ(Font_MeasureStringWide(text, 0, 4, handle, 0), Advances(handle, text, 4));
  EXPECT_EQ(Font_MeasureStringWide(text, 0, -1, handle, 0), Advances(handle, text, 10));
  EXPECT_EQ(Font_MeasureStringWide(text, 6, 4, handle, 0), Advances(handle, text, 6));
  EXPECT_EQ(Font_MeasureStringWide(text, -1, 4, handle, 0), Advances(handle, text, 10));
  EXPECT_EQ(Font_MeasureStringWide(text, 0, 4, 12345, 0), -1);
}

TEST_F(TextMeasureTest, WideNarrowAndDefaultFormsAgree) {
  const int handle = MakeFont();
  ASSERT_GE(handle, 0);
  ASSERT_EQ(Font_SetHandleCodePage(932, handle), 0);
  const char16_t* wide = u"日本語のテキストABC";
  const char* narrow = "日本語のテキストABC";
  const int whole = Font_MeasureStringWide(wide, -1, -1, handle, 0);
  EXPECT_EQ(whole, Advances(handle, wide, 11));
  EXPECT_EQ(Font_MeasureString(narrow, -1, handle, 0), whole);
  // Three two-byte characters are six code units of the narrow text.
  EXPECT_EQ(Font_MeasureString(narrow, 6, handle, 0), Advances(handle, wide, 3));
  EXPECT_EQ(Font_MeasureString(narrow, 6, handle, 1), Font_MeasureStringWide(wide, 3, -1, handle, 1));

  const int defaultWidth = Font_MeasureStringDefault("ABC", -1, 0);
  ASSERT_GT(defaultWidth, 0);
  EXPECT_EQ(Font_MeasureStringWide(u"ABC", -1, -1, -2, 0), defaultWidth);
  EXPECT_EQ(Font_MeasureString("ABC", -1, g_DefaultFontHandle, 0), defaultWidth);
}

}  // namespace
