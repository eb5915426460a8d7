// The default font behind the handle -2: made once, rebuilt only when a
// default changes, and the font system's start, reset and stop.

#include <gtest/gtest.h>

#include <string>

#include "library/core/log/RzLog.h"
#include "library/font/RzFont.h"
#include "tests/library/font/font_fixture.h"

namespace {

using namespace RuZiv;
using font_test::FontTest;

// The fixture does not start the font system by itself, because some tests set defaults or try a
// stop before Start().
class DefaultFontTest : public FontTest {
 protected:
  // The default font's handle after a use of -2.
  static int UseDefault() {
    // The size is of no interest here. Asking for it uses -2, which makes or rebuilds the font if
    // a default has changed; only then does the handle read next belong to the current defaults.
    Font_GetHandleSize(-2);
    return Font_GetDefaultHandle();
  }
  // The count includes the default font itself, so 1 means that no other font is left.
  static int LiveFonts() { return g_HandleTypeTable[kHandleType_Font].count; }
};

TEST_F(DefaultFontTest, PassingMinusTwoTwiceMakesTheDefaultFontOnce) {
  Start();
  const int first = UseDefault();
  ASSERT_GT(first, 0);
  const int fonts = LiveFonts();
  EXPECT_EQ(UseDefault(), first);
  EXPECT_EQ(UseDefault(), first);
  EXPECT_EQ(LiveFonts(), fonts);
  EXPECT_EQ(Font_GetHandleSize(-2), 16);
}

TEST_F(DefaultFontTest, OnlyACharsetThatDiffersRebuildsIt) {
  Start();
  const int first = UseDefault();
  // The current charset is handed back, so nothing differs and the font must stay.
  Font_SetDefaultFaceWide(u"", g_DefaultFontParams.charset);
  EXPECT_EQ(UseDefault(), first);
  // Picks a charset that is sure to differ: 5, or 1 if it already is 5.
  Font_SetDefaultFaceWide(u"", g_DefaultFontParams.charset == 5 ? 1 : 5);
  const int rebuilt = UseDefault();
  EXPECT_NE(rebuilt, first);
  // The rebuild gives a new handle and must delete the old font, not leave it behind.
  EXPECT_EQ(Font_IsValidHandle(first), 0);
  EXPECT_EQ(UseDefault(), rebuilt);
}

TEST_F(DefaultFontTest, SizeMinusOneIsSixteenAndOtherNegativeSizesRebuildOnEveryUse) {
  Start();
  Font_SetDefaultSize(-1);
  EXPECT_EQ(g_DefaultFontParams.size, 16);
  const int sixteen = UseDefault();
  EXPECT_EQ(UseDefault(), sixteen);
  Font_SetDefaultSize(-5);
  // Unlike -1, the value -5 stays in the parameters as it is, while the font made from it has size
  // 16.
  EXPECT_EQ(g_DefaultFontParams.size, -5);
  const int a = UseDefault();
  // Asks through the handle itself, since another use of -2 would rebuild the font and delete this
  // one.
  EXPECT_EQ(Font_GetHandleSize(a), 16);
  const int b = UseDefault();
  EXPECT_NE(a, b);
  // Two rebuilds and still one font: each deletes the one before it.
  EXPECT_EQ(LiveFonts(), 1);
}

TEST_F(DefaultFontTest, AnEdgeSizeAboveOneAddsTheEdgeBit) {
  Start();
  Font_SetDefaultFontAll(u"DejaVu Sans", 20, 3, 2, 5, 3, 0);
  // Type 2 was passed with an edge size of 3, and the edge bit 1 is added: 2 | 1 = 3.
  EXPECT_EQ(g_DefaultFontParams.type, 3);
  FontType type = 0;
  int edgeSize = 0;
  char16_t face[kFontFaceUnits] = {};
  ASSERT_EQ(Font_GetHandleInfo(face, nullptr, nullptr, -2, &type, nullptr, &edgeSize, nullptr), 0);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(edgeSize, 3);
  EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
}

TEST_F(DefaultFontTest, DefaultsSetBeforeTheStartAreKept) {
  // These setters run before Start(), whose own start values must fill in only what was not set
  // here.
  Font_SetDefaultSize(20);
  Font_SetDefaultThickness(3);
  Font_SetDefaultFace("IPAMincho", 1);
  Font_SetDefaultCharGap(2);
  Start();
  char16_t face[kFontFaceUnits] = {};
  int size = 0;
  int thickness = 0;
  int charset = 0;
  ASSERT_EQ(Font_GetHandleInfo(face, &size, &thickness, -2, nullptr, &charset, nullptr, nullptr), 0);
  EXPECT_EQ(std::u16string(face), u"IPAMincho");
  EXPECT_EQ(size, 20);
  EXPECT_EQ(thickness, 3);
  EXPECT_EQ(charset, 1);
  EXPECT_EQ(Font_GetHandleCharGap(-2), 2);
  // The rest took their start values.
  EXPECT_EQ(g_DefaultFontParams.type, 0);
  EXPECT_EQ(g_DefaultFontParams.edgeSize, 1);
}

TEST_F(DefaultFontTest, TheDefaultGapsFollowARebuild) {
  Start();
  Font_SetDefaultCharGap(4);
  EXPECT_EQ(Font_GetHandleCharGap(-2), 4);
  // The new size makes a new font, which has to take the gap from the defaults and not from the
  // font it replaces.
  Font_SetDefaultSize(24);
  EXPECT_EQ(Font_GetHandleSize(-2), 24);
  EXPECT_EQ(Font_GetHandleCharGap(-2), 4);
}

TEST_F(DefaultFontTest, AResetDeletesEveryFontAndMakesTheDefaultFontAgain) {
  Start();
  // Size 18 differs from the usual 16, so the font made after the reset shows that the defaults
  // outlived it.
  Font_SetDefaultFontAll(u"IPAGothic", 18, 4, 0, 1, 0, 0);
  const int before = UseDefault();
  const int other = CreateFontToHandle("DejaVu Sans", 16, 4, 0, 5, 0, 0, -1);
  // Cleared so that the messages found below can only come from the reset.
  Log_ClearMemoryText();
  ASSERT_EQ(Font_ResetAllHandles(), 0);
  EXPECT_EQ(Font_IsValidHandle(other), 0);
  EXPECT_EQ(Font_IsValidHandle(before), 0);
  const int after = Font_GetDefaultHandle();
  ASSERT_GT(after, 0);
  EXPECT_EQ(Font_GetHandleSize(after), 18);
  EXPECT_EQ(LiveFonts(), 1);
  const std::u16string log = Log_GetMemoryText();
  // The two messages announce the initialization of the fonts and its normal end.
  EXPECT_NE(log.find(u"フォントの初期化を行います"), std::u16string::npos);
  EXPECT_NE(log.find(u"フォントの初期化は正常に終了しました"), std::u16string::npos);
}

TEST_F(DefaultFontTest, StartAndStopHappenOnce) {
  // A stop without a start is refused with -1, and so are a second start and a second stop below.
  EXPECT_EQ(Font_TerminateSystem(), -1);
  Start();
  EXPECT_EQ(Font_InitializeSystem(), -1);
  EXPECT_EQ(g_WideIdeographicSpace, 0x3000);
  ASSERT_EQ(Font_TerminateSystem(), 0);
  EXPECT_EQ(Font_GetDefaultHandle(), -1);
  EXPECT_EQ(Font_TerminateSystem(), -1);
}

TEST_F(DefaultFontTest, WithoutAnyFaceTheFallbackFontStandsIn) {
  Start();
  // The export is taken away only after the start, so the system starts normally and faces fail
  // from here on.
  win32::SetModuleExport("gdi32.dll", "CreateFontW", nullptr);
  Rebind();
  // A changed size calls for a new default font; with the defaults untouched, the one already made
  // would go on being used.
  Font_SetDefaultSize(30);
  // The built-in font from its data image, whatever size was asked for.
  EXPECT_EQ(Font_UpdateDefaultFont(), 0);
  EXPECT_EQ(g_DefaultFontIsFallback, 1);
  const FontHandleData* font = Font_GetHandleRecord(g_DefaultFontHandle);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->fromDataImage, 1);
  EXPECT_EQ(Font_GetHandleSize(-2), 16);
}

}  // namespace
