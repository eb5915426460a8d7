// Kerning pairs, glyph indices through shaping, and TextOut into a DIB.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/uniscribe.h"
#include "tests/platform/gdi/font_dc.h"
#include "tests/platform/gdi/reference_face.h"

namespace {

using gdi_test::FontDc;
using gdi_test::ReferenceFace;

// Asks first with a null buffer for the number of pairs, then fetches exactly that many and checks
// each amount against the kerning FreeType reads from the same face.
TEST(GdiKerning, PairsComeFromTheKernTableScaledToTheFont) {
  ReferenceFace reference("DejaVu Sans");
  ASSERT_TRUE(reference.ok());
  const int height = 32;
  FontDc font(u"DejaVu Sans", height);
  const gdi::DWORD count = gdi::GetKerningPairsW(font.dc(), 0, nullptr);
  ASSERT_GT(count, 0u);
  std::vector<gdi::KERNINGPAIR> pairs(count);
  ASSERT_EQ(gdi::GetKerningPairsW(font.dc(), count, pairs.data()), count);
  // Brings font units to the pixels of this cell height. With 2048 units per em and 27 pixels per
  // em, a kerning of -131 units gives -131 * 27 / 2048 = -1.73, which lround makes -2. The cast
  // keeps the division from being done in integers.
  const double scale =
      static_cast<double>(reference.PixelsPerEmForCell(height)) / reference.face()->units_per_EM;
  bool sawAv = false;
  for (const gdi::KERNINGPAIR& pair : pairs) {
    FT_Vector kerning{};
    // Unscaled kerning comes back in font units, so it doesn't depend on the pixel size the
    // reference face was last set to.
    FT_Get_Kerning(reference.face(), FT_Get_Char_Index(reference.face(), pair.wFirst),
                   FT_Get_Char_Index(reference.face(), pair.wSecond), FT_KERNING_UNSCALED, &kerning);
    ASSERT_EQ(pair.iKernAmount, std::lround(kerning.x * scale)) << pair.wFirst << " " << pair.wSecond;
    // The loop judges only the pairs it is given, so a list of useless pairs could still pass. A
    // followed by V must be among them.
    sawAv = sawAv || (pair.wFirst == u'A' && pair.wSecond == u'V');
  }
  EXPECT_TRUE(sawAv);
  // A short buffer takes what fits.
  std::vector<gdi::KERNINGPAIR> three(3);
  EXPECT_EQ(gdi::GetKerningPairsW(font.dc(), 3, three.data()), 3u);
}

// The count query alone is enough here: zero means there is nothing to fetch, and it is the
// ordinary answer for such a face rather than an error.
TEST(GdiKerning, AFaceWithoutAKernTableHasNoPairs) {
  FontDc font(u"IPAGothic", 16);
  EXPECT_EQ(gdi::GetKerningPairsW(font.dc(), 0, nullptr), 0u);
}

// U+20B9F lies beyond the 16-bit range and is stored as the two units D842 DF9F, so the length
// passed is 2 while one glyph is expected back.
TEST(GdiShaping, ASurrogatePairBecomesOneGlyphThroughCharacterPlacement) {
  ReferenceFace reference("IPAGothic");
  ASSERT_TRUE(reference.ok());
  FontDc font(u"IPAGothic", 16);
  const char16_t text[] = u"\U00020B9F";
  gdi::WCHAR glyphs[2] = {};
  gdi::GCP_RESULTSW results{};
  results.lStructSize = sizeof(results);
  results.lpGlyphs = glyphs;
  // Goes in as the room in the glyph array and comes out as the number of glyphs made, here from 2
  // to 1.
  results.nGlyphs = 2;
  EXPECT_NE(gdi::GetCharacterPlacementW(font.dc(), text, 2, 0, &results, gdi::GCP_GLYPHSHAPE), 0u);
  EXPECT_EQ(results.nGlyphs, 1u);
  EXPECT_EQ(glyphs[0], FT_Get_Char_Index(reference.face(), 0x20B9F));
  // Index 0 is the missing glyph. Without this check the comparison above would also pass if both
  // sides failed to find the character.
  EXPECT_NE(glyphs[0], 0);
}

// The text is U+845B followed by the variation selector U+E0100. The selector takes a surrogate
// pair, so the text is 3 units long. It is itemized first, because shaping needs the analysis
// stored in the item.
TEST(GdiShaping, ItemizeAndShapeTakeTheVariantGlyphOrElseTheBaseGlyph) {
  ReferenceFace reference("IPAMincho");
  ASSERT_TRUE(reference.ok());
  FontDc font(u"IPAMincho", 16);
  const char16_t text[] = u"\u845B\U000E0100";
  gdi::SCRIPT_ITEM items[3] = {};
  int itemCount = 0;
  ASSERT_EQ(gdi::ScriptItemize(text, 3, 2, nullptr, nullptr, items, &itemCount), win32::S_OK);
  EXPECT_EQ(itemCount, 1);
  // The entry after the last real item marks the end of the text, so its position is the text's
  // length of 3. That entry is not part of itemCount, but it does take a place in the array.
  EXPECT_EQ(items[1].iCharPos, 3);
  gdi::SCRIPT_CACHE cache = nullptr;
  gdi::WORD glyphs[22] = {};
  gdi::WORD clusters[3] = {};
  gdi::SCRIPT_VISATTR attributes[22] = {};
  int glyphCount = 0;
  ASSERT_EQ(gdi::ScriptShape(font.dc(), &cache, text, 3, 22, &items[0].a, glyphs, clusters, attributes,
                             &glyphCount),
            win32::S_OK);
  ASSERT_GE(glyphCount, 1);
  // FreeType returns 0 when the face has no glyph for this sequence. The base character's own
  // glyph is then the one to expect, so the test holds with either kind of face.
  const FT_UInt variant = FT_Face_GetCharVariantIndex(reference.face(), 0x845B, 0xE0100);
  EXPECT_EQ(glyphs[0], variant != 0 ? variant : FT_Get_Char_Index(reference.face(), 0x845B));
  EXPECT_EQ(clusters[0], 0);
  EXPECT_EQ(gdi::ScriptFreeCache(&cache), win32::S_OK);
  // Uniscribe needs room for the end item.
  EXPECT_EQ(gdi::ScriptItemize(text, 3, 1, nullptr, nullptr, items, &itemCount), gdi::E_INVALIDARG);
}

// Draws one letter into an 8-bit bitmap and works out what each pixel must be from FreeType's
// one-bit rendering: ink, background inside the advance, or untouched beyond it.
TEST(GdiTextOut, DrawsTheOneBitGlyphInTheNearestPaletteEntryOverAnOpaqueBox) {
  ReferenceFace reference("DejaVu Sans");
  ASSERT_TRUE(reference.ok());
  const int height = 20;
  FontDc font(u"DejaVu Sans", height);
  // The palette the font code's TextOut DIB has: blue = red = index.
  struct {
    gdi::BITMAPINFOHEADER header;
    gdi::RGBQUAD colors[256];
  } info{};
  // The negative height makes the rows run top down, so row y starts at y * 20 in the pixel
  // memory.
  info.header = {sizeof(gdi::BITMAPINFOHEADER), height, -height, 1, 8, gdi::BI_RGB, 0, 0, 0, 0, 0};
  // White text is closest to entry 255, which differs from it only in green, and the black
  // background is exactly entry 0. Those two indices are what the pixels are checked for.
  for (int i = 0; i < 256; ++i) info.colors[i] = {static_cast<gdi::BYTE>(i), 0, static_cast<gdi::BYTE>(i), 0};
  void* bits = nullptr;
  gdi::HBITMAP dib = gdi::CreateDIBSection(font.dc(), reinterpret_cast<gdi::BITMAPINFO*>(&info),
                                           gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  gdi::BITMAP record{};
  ASSERT_EQ(gdi::GetObjectA(dib, sizeof(record), &record), static_cast<int>(sizeof(record)));
  // Rows are padded to 4 bytes. Twenty one-byte pixels already fit that, so the pixel checks below
  // can use 20 as the stride.
  EXPECT_EQ(record.bmWidthBytes, 20);
  gdi::HGDIOBJ previous = gdi::SelectObject(font.dc(), dib);
  gdi::SetTextColor(font.dc(), gdi::RGB(255, 255, 255));
  gdi::SetBkColor(font.dc(), gdi::RGB(0, 0, 0));
  gdi::SetBkMode(font.dc(), gdi::OPAQUE);
  // The value 7 is neither ink (255) nor background (0), so pixels the drawing left alone can be
  // told apart afterwards.
  std::fill_n(static_cast<unsigned char*>(bits), 20 * height, 7);
  ASSERT_EQ(gdi::TextOutW(font.dc(), 0, 0, u"A", 1), 1);

  const ReferenceFace::Bitmap glyph = reference.Render(FT_Get_Char_Index(reference.face(), U'A'),
                                                       reference.PixelsPerEmForCell(height), false);
  const int ascent = font.Metrics().tmAscent;
  // Holds the inked pixels in bitmap coordinates. The glyph's top is counted upwards from the
  // baseline, which lies at the ascent: with an ascent of 16 and a top of 12, the glyph's first
  // row lands on row 4.
  std::set<std::pair<int, int>> ink;
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width; ++x)
      if (glyph.coverage[y * glyph.width + x] != 0) ink.insert({glyph.left + x, ascent - glyph.top + y});
  const auto* pixels = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 20; ++x) {
      // The opaque box is as wide as the advance and as high as the cell, so columns from the
      // advance onwards must keep the 7.
      const int want = ink.count({x, y}) != 0 ? 255 : (x < glyph.advance ? 0 : 7);
      ASSERT_EQ(pixels[y * 20 + x], want) << x << "," << y;
    }
  gdi::SIZE extent{};
  ASSERT_EQ(gdi::GetTextExtentPoint32W(font.dc(), u"A", 1, &extent), 1);
  EXPECT_EQ(extent.cx, glyph.advance);
  EXPECT_EQ(extent.cy, height);
  // The bitmap must leave the device context before it is deleted, since GDI doesn't delete a
  // bitmap that is still selected.
  gdi::SelectObject(font.dc(), previous);
  EXPECT_EQ(gdi::DeleteObject(dib), 1);
  // The handle is gone after the first deletion, so a second one reports failure.
  EXPECT_EQ(gdi::DeleteObject(dib), 0);
}

}  // namespace
