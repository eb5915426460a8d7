// The built-in fallback font: ASCII drawn from its glyph sheet as 8 x 16
// images advancing 8 pixels, the sheet's graphs loaded again after all
// graphs were deleted. The expected letters are written out here, apart
// from the sheet's own art.

#include <gtest/gtest.h>

#include "library/font/RzFont_Internal.h"
#include "library/font/handles/RzFontFallback.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "tests/library/font/draw/software_fixture.h"

namespace {

using namespace RuZiv;

// 'A' and 'b' on the sheet's 5 x 8 grid, each grid row two pixels high,
// one pixel in from the cell's left.
const char* const kLetterA[8] = {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #", "     "};
const char* const kLetterB[8] = {"#    ", "#    ", "# ## ", "##  #", "#   #", "#   #", "#### ", "     "};

bool Ink(const char* const (&art)[8], int x, int y) {
  const int column = x - 1;
  return column >= 0 && column < 5 && art[y / 2][column] == '#';
}

class FallbackFontTest : public font_test::SoftwareTextTest {
 protected:
  ~FallbackFontTest() override { Font_DeleteHandle(handle_); }
  int handle_ = -1;
};

TEST_F(FallbackFontTest, AsciiDrawsFromTheSheetAtAdvanceEight) {
  ASSERT_EQ(Font_CreateFallbackFont(&handle_), 0);
  ASSERT_GE(handle_, 0);
  EXPECT_EQ(Font_FallbackGlyphsExist(), 1);
  EXPECT_EQ(Font_MeasureString("Ab", -1, handle_, 0), 16);
  EXPECT_EQ(Font_MeasureString("Hello!", -1, handle_, 0), 48);
  ASSERT_EQ(Font_DrawString(20, 30, "Ab", 0xFFFFFF, handle_, 0, 0), 0);
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool expected = x < 8 ? Ink(kLetterA, x, y) : Ink(kLetterB, x - 8, y);
      ink += expected ? 1 : 0;
      ASSERT_EQ(Pixel(20 + x, 30 + y), expected ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  EXPECT_GT(ink, 40);
  // Nothing beside the two cells.
  for (int x = 0; x < font_test::kScreenWidth; ++x) {
    EXPECT_EQ(Pixel(x, 29), 0u);
    EXPECT_EQ(Pixel(x, 46), 0u);
  }
}

TEST_F(FallbackFontTest, TheGlyphsAreColouredByTheTextColour) {
  ASSERT_EQ(Font_CreateFallbackFont(&handle_), 0);
  ASSERT_EQ(Font_DrawString(0, 0, "A", 0x00FF80, handle_, 0, 0), 0);
  EXPECT_EQ(Pixel(2, 0), 0x00FF80u);
  EXPECT_EQ(Pixel(1, 0), 0u);
}

TEST_F(FallbackFontTest, DeletedGraphsLeaveMinusOneAndAreLoadedAgain) {
  ASSERT_EQ(Font_CreateFallbackFont(&handle_), 0);
  ASSERT_GT(g_FallbackGlyphGraphs[65], 0);
  Graphics_Graph_DeleteAll();
  EXPECT_EQ(g_FallbackGlyphGraphs[65], -1);
  EXPECT_EQ(Font_FallbackGlyphsExist(), 0);
  Font_DeleteHandle(handle_);
  ASSERT_EQ(Font_CreateFallbackFont(&handle_), 0);
  EXPECT_GT(g_FallbackGlyphGraphs[65], 0);
  ASSERT_EQ(Font_DrawString(0, 0, "A", 0xFFFFFF, handle_, 0, 0), 0);
  EXPECT_EQ(Pixel(2, 0), 0xFFFFFFu);
}

}  // namespace
