// Text metrics and glyph bitmaps of installed faces follow GDI's
// conventions; every expected value comes from FreeType and the face's
// tables directly.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/fonts.h"
#include "tests/platform/gdi/font_dc.h"
#include "tests/platform/gdi/glyph_compare.h"
#include "tests/platform/gdi/reference_face.h"

namespace {

using gdi_test::FontDc;
using gdi_test::FormatCase;
using gdi_test::kFormats;
using gdi_test::kIdentity;
using gdi_test::ReferenceFace;

// One face under the two spellings the test needs: a narrow string for the fontconfig lookup and a
// UTF-16 one for GDI.
struct FaceCase {
  const char* family;
  const char16_t* face;
};

// The order matters: the glyph table further down points at entries 0 and 1 by position.
const FaceCase kFaces[] = {{"IPAGothic", u"IPAGothic"}, {"DejaVu Sans", u"DejaVu Sans"}};
const int kCellHeights[] = {12, 16, 25, 32};

TEST(GdiTextMetrics, APositiveHeightIsTheCellHeightSplitByTheWindowsMetrics) {
  for (const FaceCase& c : kFaces) {
    ReferenceFace reference(c.family);
    ASSERT_TRUE(reference.ok()) << c.family;
    // Kept as a double so that the ascent's share below is not cut off by an integer division
    // before it is rounded.
    const double cellUnits = reference.WinAscent() + reference.WinDescent();
    for (int height : kCellHeights) {
      SCOPED_TRACE(std::string(c.family) + " " + std::to_string(height));
      FontDc font(c.face, height);
      const gdi::TEXTMETRICW tm = font.Metrics();
      EXPECT_EQ(tm.tmHeight, height);
      // Only the ascent is rounded and the descent takes what is left, so the two add up to the
      // height. With 880 and 120 units, a height of 25 gives 22 and 3.
      EXPECT_EQ(tm.tmAscent, std::lround(reference.WinAscent() * height / cellUnits));
      EXPECT_EQ(tm.tmDescent, height - tm.tmAscent);
      // The internal leading is the part of the cell that exceeds the em, so it follows from the
      // same rounded pixels per em that the reference renders with.
      EXPECT_EQ(tm.tmInternalLeading, height - reference.PixelsPerEmForCell(height));
      EXPECT_EQ(tm.tmWeight, gdi::FW_NORMAL);
      EXPECT_NE(tm.tmPitchAndFamily & gdi::TMPF_TRUETYPE, 0);
    }
  }
}

// A negative height fixes the em at 20 pixels and lets the cell follow from it. Ascent and descent
// are therefore scaled and rounded separately, unlike with a positive height, where the descent is
// the remainder.
TEST(GdiTextMetrics, ANegativeHeightIsTheEmHeight) {
  for (const FaceCase& c : kFaces) {
    ReferenceFace reference(c.family);
    ASSERT_TRUE(reference.ok()) << c.family;
    FontDc font(c.face, -20);
    const gdi::TEXTMETRICW tm = font.Metrics();
    const double unitsPerEm = reference.face()->units_per_EM;
    EXPECT_EQ(tm.tmAscent, std::lround(reference.WinAscent() * 20 / unitsPerEm)) << c.family;
    EXPECT_EQ(tm.tmDescent, std::lround(reference.WinDescent() * 20 / unitsPerEm)) << c.family;
    // With the em fixed at 20, whatever the cell has beyond it is internal leading.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20) << c.family;
  }
}

// Runs six glyphs at two cell heights in three formats, 36 comparisons in all, each against the
// reference's rendering of the same glyph.
TEST(GdiGlyphOutline, BitmapsHaveAlignedRowsTheBaselineOriginAndTheGreyLevels) {
  struct GlyphCase {
    const FaceCase* face;
    char32_t code;
  };
  // The letters differ in shape on purpose: g reaches below the baseline, which tests the origin
  // and the row count, and あ needs a face with Japanese glyphs, so it is asked only of the first
  // one.
  const GlyphCase glyphs[] = {{&kFaces[0], U'A'}, {&kFaces[0], U'あ'}, {&kFaces[0], U'g'},
                              {&kFaces[1], U'A'}, {&kFaces[1], U'g'},  {&kFaces[1], U'W'}};
  for (const GlyphCase& glyph : glyphs) {
    ReferenceFace reference(glyph.face->family);
    ASSERT_TRUE(reference.ok());
    for (int height : {16, 32}) {
      FontDc font(glyph.face->face, height);
      // GDI is given the cell height and FreeType the em size, so the height has to be converted
      // before both render at the same scale.
      const int ppem = reference.PixelsPerEmForCell(height);
      const unsigned index = FT_Get_Char_Index(reference.face(), glyph.code);
      for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(std::string(glyph.face->family) + " U+" + std::to_string(static_cast<int>(glyph.code)) +
                     " at " + std::to_string(height) + " format " + std::to_string(format.format));
        // A fatal assertion inside the helper leaves only the helper, and the loops go on with the
        // next case. The trace above tells which combination failed.
        gdi_test::ExpectGlyphAsReference(font.dc(), glyph.code, format, reference, index, ppem);
      }
    }
  }
}

// Fetches one glyph twice, by character code and by the index FreeType gives for it, and expects
// the same bytes and box width.
TEST(GdiGlyphOutline, AGlyphIndexGivesTheSameBitmapAsItsCharacter) {
  ReferenceFace reference("IPAGothic");
  ASSERT_TRUE(reference.ok());
  FontDc font(u"IPAGothic", 24);
  const unsigned index = FT_Get_Char_Index(reference.face(), U'漢');
  gdi::GLYPHMETRICS byCode{};
  gdi::GLYPHMETRICS byIndex{};
  // A null buffer of size 0 returns the number of bytes needed, which both vectors are then sized
  // to.
  const gdi::DWORD size =
      gdi::GetGlyphOutlineW(font.dc(), U'漢', gdi::GGO_GRAY8_BITMAP, &byCode, 0, nullptr, &kIdentity);
  std::vector<unsigned char> a(size);
  std::vector<unsigned char> b(size);
  gdi::GetGlyphOutlineW(font.dc(), U'漢', gdi::GGO_GRAY8_BITMAP, &byCode, size, a.data(), &kIdentity);
  // The flag makes the second argument a glyph index. Without it the number would be looked up as
  // a character code and could give another glyph.
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), index, gdi::GGO_GRAY8_BITMAP | gdi::GGO_GLYPH_INDEX, &byIndex,
                                  size, b.data(), &kIdentity),
            size);
  EXPECT_EQ(a, b);
  EXPECT_EQ(byIndex.gmBlackBoxX, byCode.gmBlackBoxX);
}

// A size of 0 is a valid answer here and differs from GDI_ERROR. The box is still reported as 1 by
// 1, so a caller can't tell from the box alone that there is nothing to draw.
TEST(GdiGlyphOutline, ASpaceHasNoBitmapAOneByOneBoxAndItsAdvance) {
  ReferenceFace reference("DejaVu Sans");
  ASSERT_TRUE(reference.ok());
  FontDc font(u"DejaVu Sans", 16);
  gdi::GLYPHMETRICS metrics{};
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u' ', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity), 0u);
  EXPECT_EQ(metrics.gmBlackBoxX, 1u);
  EXPECT_EQ(metrics.gmBlackBoxY, 1u);
  const ReferenceFace::Bitmap space =
      reference.Render(FT_Get_Char_Index(reference.face(), U' '), reference.PixelsPerEmForCell(16), false);
  EXPECT_EQ(metrics.gmCellIncX, space.advance);
}

TEST(GdiGlyphOutline, RefusesWhatGdiRefuses) {
  FontDc font(u"DejaVu Sans", 16);
  gdi::GLYPHMETRICS metrics{};
  // Each entry holds the fraction first and the whole part second, so {0, 2} is 2.0 and this
  // matrix doubles both axes.
  const gdi::MAT2 doubled = {{0, 2}, {0, 0}, {0, 0}, {0, 2}};
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u'A', gdi::GGO_BITMAP, &metrics, 0, nullptr, &doubled),
            gdi::GDI_ERROR);
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u'A', gdi::GGO_BITMAP, &metrics, 0, nullptr, nullptr),
            gdi::GDI_ERROR);
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u'A', 2 /* GGO_NATIVE */, &metrics, 0, nullptr, &kIdentity),
            gdi::GDI_ERROR);
  const gdi::DWORD size =
      gdi::GetGlyphOutlineW(font.dc(), u'A', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity);
  // One byte less than the query asked for must be refused rather than filled in part. This relies
  // on the letter having ink, so that size is above 0.
  std::vector<unsigned char> small(size - 1);
  EXPECT_EQ(
      gdi::GetGlyphOutlineW(font.dc(), u'A', gdi::GGO_BITMAP, &metrics, size - 1, small.data(), &kIdentity),
      gdi::GDI_ERROR);
  EXPECT_EQ(gdi::GetGlyphOutlineW(nullptr, u'A', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity),
            gdi::GDI_ERROR);
}

// The switch is keyed by character code. The space must fail in more than one format, while
// another character, and a glyph index of the same value, still succeed.
TEST(GdiGlyphOutline, TheFailureSwitchFailsOneCharacterByCodeUntilCleared) {
  FontDc font(u"IPAGothic", 16);
  gdi::GLYPHMETRICS metrics{};
  const gdi::UINT index = u' ';  // the same number, as a glyph index
  gdi::SetGlyphOutlineFailure(u' ');
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u' ', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity),
            gdi::GDI_ERROR);
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u' ', gdi::GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &kIdentity),
            gdi::GDI_ERROR);
  EXPECT_NE(gdi::GetGlyphOutlineW(font.dc(), u'A', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity),
            gdi::GDI_ERROR);
  // The same number 32 passes when it is a glyph index, so the switch must look at the flag and
  // not just at the value.
  EXPECT_NE(gdi::GetGlyphOutlineW(font.dc(), index, gdi::GGO_BITMAP | gdi::GGO_GLYPH_INDEX, &metrics, 0,
                                  nullptr, &kIdentity),
            gdi::GDI_ERROR);
  // The switch takes no device context, and the setting has held over the calls above. Clearing it
  // brings back the space's normal answer of 0 and keeps the failure from lasting beyond this
  // test.
  gdi::ClearGlyphOutlineFailure();
  EXPECT_EQ(gdi::GetGlyphOutlineW(font.dc(), u' ', gdi::GGO_BITMAP, &metrics, 0, nullptr, &kIdentity), 0u);
}

}  // namespace
