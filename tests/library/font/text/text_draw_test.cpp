// The public drawing calls: nothing to draw gives 0, an invalid handle -1
// with one log line per call, the UTF-16, 8-bit and default-font forms
// draw the same pixels, the default form keeps its call record, text under
// the mask draws what it draws without, and the rectangle the mask
// brackets.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont_Internal.h"
#include "library/font/text/RzFontDrawBracket.h"
#include "library/graphics/mask/RzMask.h"
#include "tests/library/font/draw/software_fixture.h"

namespace {

using namespace RuZiv;

using font_test::kWhite;
// Draws text on the software path and compares whole screens of pixels instead of stored pictures:
// one form of a call gives the reference, the screen is cleared, and another form has to reproduce
// it. Return values, the frame's draw-call count, the memory log and the call trace show what the
// pixels can't. The mask flag and the trace switch are global, so the tests that change them set
// them back. The last test needs no font or screen, as it checks only the arithmetic of
// Font_DrawBracketRect.
const char16_t* const kBadHandleLine = u"フォントハンドル値が異常です\n";

class TextDrawTest : public font_test::SoftwareTextTest {
 protected:
  // Counts over the whole memory log, which may already hold such lines, so a test takes the count
  // first and checks the difference.
  static int BadHandleLines() {
    const std::u16string log = Log_GetMemoryText();
    int n = 0;
    for (std::size_t at = log.find(kBadHandleLine); at != std::u16string::npos;
         at = log.find(kBadHandleLine, at + 1))
      ++n;
    return n;
  }
};

TEST_F(TextDrawTest, NothingToDrawGivesZeroAndDrawsNothing) {
  const int handle = MakeFont(0);
  EXPECT_EQ(Font_DrawString(10, 10, "", kWhite, handle, 0, 0), 0);
  // A length of 0 is an empty text here, while Font_MeasureStringWide takes 0 as the text up to
  // its limit. -1 reads to the terminator.
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", 0, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(Font_DrawStringWide(10, 10, nullptr, -1, kWhite, handle, 0, 0), 0);
  // Left and right are both 20, and right is exclusive, so the area has no columns and valid text
  // still gives 0 instead of an error.
  ASSERT_EQ(Graphics_DrawArea_Apply(20, 20, 20, 60), 0);
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(CountNonZero(Pixels()), 0);
}

TEST_F(TextDrawTest, EachTextDrawnOnTheSoftwarePathCountsOneDrawCallOfTheFrame) {
  const int handle = MakeFont(0);
  g_GraphicsState.frameDrawCalls = 0;
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(Font_DrawStringScaledWide(10, 30, 2, 2, u"AB", -1, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(Font_DrawStringRotatedWide(60, 60, 1, 1, 0, 0, 1, kWhite, handle, 0, 0, u"AB", -1), 0);
  // One for each text and not for each glyph: three calls of two characters make 3, not 6.
  EXPECT_EQ(g_GraphicsState.frameDrawCalls, 3);
  // Nothing to draw, or nowhere to draw it, is no draw call.
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"", -1, kWhite, handle, 0, 0), 0);
  ASSERT_EQ(Graphics_DrawArea_Apply(20, 20, 20, 60), 0);
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(g_GraphicsState.frameDrawCalls, 3);
}

TEST_F(TextDrawTest, ADeletedHandleLogsOncePerCallAndFails) {
  const int handle = MakeFont(0);
  ASSERT_EQ(Font_DeleteHandle(handle), 0);
  const int before = BadHandleLines();
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(BadHandleLines(), before + 1);
  EXPECT_EQ(Font_DrawStringScaledWide(10, 10, 2, 2, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(Font_DrawStringRotatedWide(10, 10, 1, 1, 0, 0, 1, kWhite, handle, 0, 0, u"AB", -1), -1);
  EXPECT_EQ(BadHandleLines(), before + 3);
  // The 8-bit form fails already on the handle's code page.
  EXPECT_EQ(Font_DrawString(10, 10, "AB", kWhite, handle, 0, 0), -1);
}

TEST_F(TextDrawTest, WideNarrowAndDefaultFormsDrawTheSamePixels) {
  const int handle = MakeFont(0);
  // Needed before any narrow call: the 8-bit text is decoded in the handle's code page, and with
  // another one the Japanese characters would not match the wide text.
  ASSERT_EQ(Font_SetHandleCodePage(932, handle), 0);
  ASSERT_EQ(Font_DrawStringWide(10, 20, u"日本語ABC", -1, kWhite, handle, 0, 0), 0);
  const auto wide = Pixels();
  // Two blank screens would also compare equal, so the reference has to show ink first.
  EXPECT_GT(CountNonZero(wide), 50);
  ClearScreen();
  ASSERT_EQ(Font_DrawString(10, 20, "日本語ABC", kWhite, handle, 0, 0), 0);
  EXPECT_EQ(Pixels(), wide);
  ClearScreen();
  // The scaled form is compared with its own wide form and not with the plain picture, so equal
  // pixels between plain and scaled drawing at rate 1.0 are not demanded.
  ASSERT_EQ(Font_DrawStringScaled(10.0f, 20.0f, 1.0, 1.0, "日本語ABC", kWhite, handle, 0, 0), 0);
  const auto scaledNarrow = Pixels();
  ClearScreen();
  ASSERT_EQ(Font_DrawStringScaledWide(10.0f, 20.0f, 1.0, 1.0, u"日本語ABC", -1, kWhite, handle, 0, 0), 0);
  EXPECT_EQ(Pixels(), scaledNarrow);
  ClearScreen();
  ASSERT_EQ(Font_DrawStringRotated(40, 40, 1.0, 1.0, 4, 4, 0.3, kWhite, handle, 0, 0, "日本語ABC"), 0);
  const auto rotatedNarrow = Pixels();
  ClearScreen();
  ASSERT_EQ(Font_DrawStringRotatedWide(40, 40, 1.0, 1.0, 4, 4, 0.3, kWhite, handle, 0, 0, u"日本語ABC", -1), 0);
  EXPECT_EQ(Pixels(), rotatedNarrow);

  ClearScreen();
  // The default font needn't look like the handle's font, so this draw starts a new reference for
  // the forms that take no handle.
  ASSERT_EQ(Font_DrawString(10, 20, "ABC", kWhite, -2, 0, 0), 0);
  const auto viaMinusTwo = Pixels();
  EXPECT_GT(CountNonZero(viaMinusTwo), 20);
  ClearScreen();
  ASSERT_EQ(Font_DrawStringDefault(10, 20, "ABC", kWhite, 0), 0);
  EXPECT_EQ(Pixels(), viaMinusTwo);
  ClearScreen();
  // The format expands to "ABC", the text of the reference.
  ASSERT_EQ(Font_DrawFormatDefault(10, 20, kWhite, "A%sC", "B"), 0);
  EXPECT_EQ(Pixels(), viaMinusTwo);
}

TEST_F(TextDrawTest, TheDefaultFormKeepsItsCallRecord) {
  CallTrace_Clear();
  ASSERT_EQ(Font_DrawStringDefault(3, 4, "ok", 0x0000FF, 0), 0);
  const std::vector<std::string> record = CallTrace_Get();
  ASSERT_EQ(record.size(), 1u);
  // The colour is noted as six hex digits with leading zeros, and the text follows the closing
  // bracket; the last argument, 0, is left out.
  EXPECT_EQ(record[0], "Font_DrawStringDefault(3,4,0000FF) ok");
}

TEST_F(TextDrawTest, WithoutARecordingTestTheDefaultFormDrawsTheSameAndNotesNothing) {
  ClearScreen();
  ASSERT_EQ(Font_DrawStringDefault(3, 4, "ok", kWhite, 0), 0);
  const auto recorded = Pixels();
  ClearScreen();
  CallTrace_Clear();
  CallTrace_SetRecording(false);
  const int result = Font_DrawStringDefault(3, 4, "ok", kWhite, 0);
  // Switched on again before the first check, because a failing ASSERT leaves the test at once and
  // would keep recording off for the tests after it.
  CallTrace_SetRecording(true);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  EXPECT_EQ(Pixels(), recorded);
}

// With the mask switched on (which the player never manages: there is no
// mask screen, so the switch refuses), text goes through the mask bracket,
// which the mask leaves alone: every pixel the text draws is drawn as
// without the mask, where the text reaches past its line's band (an edge
// under a descender, a second line, the accents of scaled text) and where
// it starts at the draw area's edges, or at its right edge, where the
// bracket ends the draw (nothing of it lies inside).
TEST_F(TextDrawTest, UnderTheMaskTextDrawsEveryPixelItDrawsWithout) {
  const int edged = MakeFont(kFontTypeAntialiasBit | kFontTypeEdgeBit, 16, 3, 1);
  const int smooth = MakeFont(kFontTypeAntialiasBit);
  const win32::RECT screen{0, 0, font_test::kScreenWidth, font_test::kScreenHeight};
  // Right is exclusive: 150 is the last column drawn, so text starting at x 151 lies wholly
  // outside and text at 140 is cut.
  const win32::RECT narrowed{20, 0, 151, font_test::kScreenHeight};
  const struct {
    const char* name;
    win32::RECT area;
    std::function<int()> draw;
    // Whether the case must leave pixels; false only for the text that starts at the right edge.
    bool inks = true;
  } cases[] = {
      {"edged descenders", screen,
       [&] { return Font_DrawStringWide(6, 8, u"jgyp|_", -1, kWhite, edged, 0xFF0000, 0); }},
      {"two lines", screen, [&] { return Font_DrawStringWide(6, 8, u"ab\njg", -1, kWhite, smooth, 0, 0); }},
      {"scaled accents", screen,
       [&] { return Font_DrawStringScaledWide(6.5f, 8, 1.5, 2.0, u"ÅÇÉg", -1, kWhite, smooth, 0, 0); }},
      {"vertical, edged", screen,
       [&] { return Font_DrawStringWide(120, 4, u"引くj", -1, kWhite, edged, 0xFF0000, 1); }},
      {"edged across the left edge", narrowed,
       [&] { return Font_DrawStringWide(14, 40, u"jW", -1, kWhite, edged, 0xFF0000, 0); }},
      {"edged across the right edge", narrowed,
       [&] { return Font_DrawStringWide(140, 40, u"jW", -1, kWhite, edged, 0xFF0000, 0); }},
      {"edged from the right edge", narrowed,
       [&] { return Font_DrawStringWide(151, 40, u"jW", -1, kWhite, edged, 0xFF0000, 0); }, false},
      {"vertical across the right edge", narrowed,
       [&] { return Font_DrawStringWide(140, 4, u"引く", -1, kWhite, edged, 0xFF0000, 1); }},
      {"scaled across the right edge", narrowed,
       [&] { return Font_DrawStringScaledWide(140.5f, 8, 1.5, 2.0, u"ÅÇ", -1, kWhite, smooth, 0xFF0000, 0); }},
  };
  const int savedEnabled = g_MaskState.enabled;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Graphics_DrawArea_Apply(c.area.left, c.area.top, c.area.right, c.area.bottom), 0);
    std::vector<std::uint32_t> pictures[2];
    for (const int enabled : {0, 1}) {
      // Written straight into the state to get past the switch that refuses. The same value picks
      // the picture to fill, so pictures[0] is without the mask and pictures[1] with it.
      g_MaskState.enabled = enabled;
      ClearScreen();
      EXPECT_EQ(c.draw(), 0);
      pictures[enabled] = Pixels();
    }
    g_MaskState.enabled = savedEnabled;
    int differing = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differing, 0) << CountNonZero(pictures[0]) << " pixels drawn without the mask";
    // Keeps a case from passing because both pictures are blank, and makes sure the text outside
    // the area draws nothing.
    EXPECT_EQ(CountNonZero(pictures[0]) > 0, c.inks);
    // Every bracket opened has been closed again, also where the draw ended early at the right
    // edge.
    EXPECT_EQ(g_MaskState.depth, 0);
  }
  Font_DeleteHandle(edged);
  Font_DeleteHandle(smooth);
}

TEST(TextDrawBracket, TheMaskBracketsTheLinesTheTextCanReach) {
  const win32::RECT area{0, 0, 300, 200};
  struct Case {
    const char* name;
    FontDrawForm form;
    int x, y;
    double yRate;
    int vertical;
    // False when the text starts at or past the right edge: x 300 is already outside. Rotated text
    // at 500, 500 still draws, as it can turn back into the area, and gets the whole area.
    bool draws;
    win32::RECT expected;
  };
  // The call gets neither text nor width, so the band runs to the area's far edge: 300 for
  // horizontal text, 200 for vertical. Across the line a plain band is 21 wide and starts 2 before
  // y or 2 after x: 20 - 2 = 18 to 39, and 10 + 2 = 12 to 33. At rate 1.5 the scaled band starts
  // at the position itself and is 27 wide, 20 to 47. The result is cut to the area: y 1 gives -1
  // to 20, so top becomes 0.
  const Case cases[] = {
      {"horizontal", FontDrawForm::Plain, 10, 20, 1.0, 0, true, {10, 18, 300, 39}},
      {"vertical", FontDrawForm::Plain, 10, 20, 1.0, 1, true, {12, 20, 33, 200}},
      {"clamped into the area", FontDrawForm::Plain, -5, 1, 1.0, 0, true, {0, 0, 300, 20}},
      {"scaled", FontDrawForm::Scaled, 10, 20, 1.5, 0, true, {10, 20, 300, 47}},
      {"scaled vertical", FontDrawForm::Scaled, 10, 20, 1.5, 1, true, {10, 20, 37, 200}},
      {"rotated", FontDrawForm::Rotated, 500, 500, 1.0, 0, true, area},
      {"right of the area", FontDrawForm::Plain, 300, 20, 1.0, 0, false, {}},
      {"scaled right of the area", FontDrawForm::Scaled, 301, 20, 1.0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::RECT rect{};
    ASSERT_EQ(Font_DrawBracketRect(c.form, c.x, c.y, c.yRate, 16, 4, c.vertical, area, &rect), c.draws);
    // When nothing is to be drawn, the rectangle carries no promise and the expected one is left
    // empty.
    if (!c.draws) continue;
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }
}

}  // namespace
