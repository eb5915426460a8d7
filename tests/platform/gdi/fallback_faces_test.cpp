// A face that lacks a character (DejaVu Sans has no kana or kanji) draws,
// measures and places it with the first face of fontconfig's sorted match
// for the language that has it, at its own size on its own baseline; its
// own characters stay as they were. Every expected bitmap comes from
// FreeType rendering the faces directly.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/gdi/fonts.h"
#include "tests/platform/gdi/font_dc.h"
#include "tests/platform/gdi/glyph_compare.h"
#include "tests/platform/gdi/reference_face.h"

namespace {

using gdi_test::FontDc;
using gdi_test::FormatCase;
using gdi_test::kFormats;
using gdi_test::ReferenceFace;

// The family of the first face in fontconfig's sorted match for the family
// in Japanese that has the character; empty when none has it.
std::string FirstSortedFamilyWith(const char* family, char32_t code) {
  // The pattern describes a regular, upright, scalable face for Japanese, so that the order of the
  // sorted list is the one for that language.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontSort: the first applies the configuration's rules,
  // the second fills in what the pattern still leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off, so faces that add no new characters stay in the list.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  std::string found;
  // The loop ends at the first hit, and a null set gives an empty result.
  for (int i = 0; sorted != nullptr && i < sorted->nfont && found.empty(); ++i) {
    FcCharSet* characters = nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, code) &&
        FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
      found = reinterpret_cast<const char*>(name);
  }
  // The name belongs to the set, so it had to be copied into the string before this.
  if (sorted != nullptr) FcFontSetDestroy(sorted);
  return found;
}

constexpr int kHeight = 24;

// Pairs the font under test with a FreeType rendering of the same family, which supplies the
// expected values.
class GdiFallback : public ::testing::Test {
 protected:
  GdiFallback() : primary_("DejaVu Sans"), font_(u"DejaVu Sans", kHeight) {}

  // These checks sit here and not in the constructor because a fatal failure in SetUp keeps the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(primary_.ok());
    // If the face had kana, no fallback would take place and the tests would prove nothing.
    ASSERT_EQ(FT_Get_Char_Index(primary_.face(), U'あ'), 0u) << "the face must lack kana";
    // The cell height of 24 covers ascent and descent, so the em size that FreeType needs is
    // worked out from it.
    ppem_ = primary_.PixelsPerEmForCell(kHeight);
  }

  ReferenceFace primary_;
  FontDc font_;
  int ppem_ = 0;
};

TEST_F(GdiFallback, ACharacterTheFaceLacksIsTheFallbackFacesGlyphAtTheFacesSize) {
  for (char32_t code : {U'あ', U'ア', U'漢'}) {
    // Looked up for each character, since kana and kanji need not come from the same face.
    const std::string family = FirstSortedFamilyWith("DejaVu Sans", code);
    ASSERT_FALSE(family.empty()) << "no installed face has U+" << static_cast<int>(code);
    ReferenceFace fallback(family);
    ASSERT_TRUE(fallback.ok()) << family;
    for (const FormatCase& format : kFormats) {
      SCOPED_TRACE(family + " U+" + std::to_string(static_cast<int>(code)) + " format " +
                   std::to_string(format.format));
      // The glyph index is the fallback face's own, but the size is the primary face's em size,
      // not one fitted to the fallback's cell.
      gdi_test::ExpectGlyphAsReference(font_.dc(), code, format, fallback,
                                       FT_Get_Char_Index(fallback.face(), code), ppem_);
    }
  }
}

TEST_F(GdiFallback, TheFacesOwnCharactersAreUntouched) {
  for (char32_t code : {U'A', U'g', U'é'}) {
    for (const FormatCase& format : kFormats) {
      SCOPED_TRACE("U+" + std::to_string(static_cast<int>(code)) + " format " +
                   std::to_string(format.format));
      gdi_test::ExpectGlyphAsReference(font_.dc(), code, format, primary_,
                                       FT_Get_Char_Index(primary_.face(), code), ppem_);
    }
  }
}

TEST_F(GdiFallback, TextIsMeasuredWithTheFallbackButTheFaceReportsItselfAndItsOwnGlyphs) {
  ReferenceFace fallback(FirstSortedFamilyWith("DejaVu Sans", U'あ'));
  ASSERT_TRUE(fallback.ok());
  // Each advance comes from the face that draws the character, both at the same em size.
  const int expected = primary_.Render(FT_Get_Char_Index(primary_.face(), U'A'), ppem_, false).advance +
                       fallback.Render(FT_Get_Char_Index(fallback.face(), U'あ'), ppem_, false).advance;
  gdi::SIZE size{};
  ASSERT_EQ(gdi::GetTextExtentPoint32W(font_.dc(), u"Aあ", 2, &size), 1);
  EXPECT_EQ(size.cx, expected);

  gdi::WORD indices[2] = {};
  // Unlike measuring, index lookup ignores the fallback: the kana is marked 0xFFFF with the flag
  // and gives glyph 0 without it.
  ASSERT_EQ(gdi::GetGlyphIndicesW(font_.dc(), u"Aあ", 2, indices, gdi::GGI_MARK_NONEXISTING_GLYPHS), 2u);
  EXPECT_EQ(indices[0], FT_Get_Char_Index(primary_.face(), U'A'));
  EXPECT_EQ(indices[1], 0xFFFF);
  ASSERT_EQ(gdi::GetGlyphIndicesW(font_.dc(), u"\u3042", 1, indices, 0), 1u);
  EXPECT_EQ(indices[0], 0);

  gdi::WCHAR name[gdi::LF_FACESIZE] = {};
  // The count includes the terminator: 11 characters and a null make 12.
  EXPECT_EQ(gdi::GetTextFaceW(font_.dc(), 0, nullptr), 12);
  EXPECT_EQ(gdi::GetTextFaceW(font_.dc(), gdi::LF_FACESIZE, name), 12);
  EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
  // A buffer of 4 holds three characters and the null, and the result counts all four.
  EXPECT_EQ(gdi::GetTextFaceW(font_.dc(), 4, name), 4);
  EXPECT_EQ(std::u16string(name), u"Dej");
}

}  // namespace
