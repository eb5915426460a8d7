// Default code pages, and reading, writing and converting one character.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApi.h"
#include "tests/library/core/winapi/binding_fixture.h"

namespace {

using namespace RuZiv;

// The default code pages and the character set id are global, so the fixture saves them on entry
// and puts them back for later tests.
class DefaultsTest : public core_test::BindingTest {
 protected:
  DefaultsTest() : narrow_(g_NarrowCodePage), wide_(g_WideCodePage), id_(CharCode_GetCharSetId()) {}
  ~DefaultsTest() override {
    g_NarrowCodePage = narrow_;
    g_WideCodePage = wide_;
    CharCode_SetCharSetId(id_);
  }

  static void ChooseWithSystemCodePage(win32::UINT (*getOemCp)()) {
    // Binding comes first, so that a first binding made later cannot overwrite the replaced
    // function.
    WinApi_EnsureBound();
    g_WinApi.GetOEMCP = getOemCp;
    // Zero stands for not chosen yet; with the old values left in place the test could pass
    // without anything being chosen.
    g_NarrowCodePage = 0;
    g_WideCodePage = 0;
    CharCode_SetCharSetId(0);
    CharCode_InitDefaults();
  }

 private:
  std::int32_t narrow_;
  std::int32_t wide_;
  int id_;
};

// 437 is not among the supported pages, so the narrow page becomes 932 with id 1.
TEST_F(DefaultsTest, UnsupportedSystemCodePageFallsBackToShiftJis) {
  ChooseWithSystemCodePage([]() -> win32::UINT { return 437; });
  EXPECT_EQ(g_NarrowCodePage, 932);
  EXPECT_EQ(g_WideCodePage, 1200);
  EXPECT_EQ(CharCode_GetCharSetId(), 1);
}

TEST_F(DefaultsTest, SupportedSystemCodePageIsTaken) {
  ChooseWithSystemCodePage([]() -> win32::UINT { return 1252; });
  EXPECT_EQ(g_NarrowCodePage, 1252);
  EXPECT_EQ(CharCode_GetCharSetId(), 5);
}

TEST_F(DefaultsTest, SettingAnUnknownNarrowCodePageKeepsOrStartsTheId) {
  CharCode_SetCharSetId(0);
  CharCode_SetNarrowCodePage(32765);
  // With no id set, the unknown page starts it at 1; once 949 has made it 2, the same unknown page
  // leaves it alone.
  EXPECT_EQ(CharCode_GetCharSetId(), 1);
  CharCode_SetNarrowCodePage(949);
  EXPECT_EQ(CharCode_GetCharSetId(), 2);
  CharCode_SetNarrowCodePage(32765);
  EXPECT_EQ(CharCode_GetCharSetId(), 2);
}

TEST(CharCodeTest, UnitAndCharacterSizes) {
  // The byte count follows from the first unit alone: the lone 0xFC announces 6 bytes though none
  // follow, and 0xD83D, a high surrogate, announces 4. A UTF-8 byte that cannot lead gives -1, as
  // does an unsupported code page.
  struct Case {
    int codePage;
    std::string bytes;
    int unitSize;
    int charBytes;
  } cases[] = {
      {932, "\x82\xA0", 1, 2},
      {932, "\xA0", 1, 1},
      {936, "\x80\x40", 1, 2},
      {1252, "\x82", 1, 1},
      {1200, std::string("\x3D\xD8", 2), 2, 4},
      {1201, "\xD8\x3D", 2, 4},
      {1200, "A\x30", 2, 2},
      {32766, "A", 4, 4},
      {65001, "\xE3\x81\x82", 1, 3},
      {65001, "\xFC", 1, 6},
      {65001, "\x80", 1, -1},
      {65001, "\xFE", 1, -1},
      {437, "A", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCode_GetUnitSize(c.codePage), c.unitSize) << c.codePage;
    EXPECT_EQ(CharCode_GetCharByteCount(c.bytes.c_str(), c.codePage), c.charBytes) << c.codePage;
  }
}

TEST(CharCodeTest, ReadsEachCodePagesCharacterCode) {
  // Two-byte codes are formed with the lead byte on top, so 82 A0 is read as 0x82A0. The units are
  // the bytes divided by the unit size: the same 4 bytes are 2 units in 1200 and 1 in 32767.
  struct Case {
    int codePage;
    std::string bytes;
    std::uint32_t code;
    int byteCount;
    int units;
  } cases[] = {
      {932, "\x82\xA0", 0x82A0, 2, 2},
      {949, "\xB0\xA1", 0xB0A1, 2, 2},
      {1252, "\xE9", 0xE9, 1, 1},
      {1200, std::string("\x3D\xD8\x00\xDE", 4), 0x1F600, 4, 2},
      {1201, std::string("\x30\x42", 2), 0x3042, 2, 1},
      {32767, std::string("\x00\x01\xF6\x00", 4), 0x1F600, 4, 1},
      {65001, "\xF0\x9F\x98\x80", 0x1F600, 4, 4},
      {65001, "\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6, 6},
  };
  for (const Case& c : cases) {
    // A value no read returns, so the check below proves that the count was written.
    int byteCount = -5;
    int units = 0;
    EXPECT_EQ(CharCode_ReadChar(c.bytes.data(), c.codePage, &byteCount, &units), c.code) << c.codePage;
    EXPECT_EQ(byteCount, c.byteCount) << c.codePage;
    EXPECT_EQ(units, c.units) << c.codePage;
  }
}

TEST(CharCodeTest, ReadingStopsAtTerminatorsAndBadLeads) {
  int byteCount = -5;
  EXPECT_EQ(CharCode_ReadCharSimple(u"", 1200, &byteCount), 0u);
  // The terminator itself counts as read, 2 bytes here, while a bad lead or an unknown page counts
  // 0. A loop that advances by this count has to stop on 0.
  EXPECT_EQ(byteCount, 2);
  EXPECT_EQ(CharCode_ReadCharSimple("\x80", 65001, &byteCount), 0u);
  EXPECT_EQ(byteCount, 0);
  EXPECT_EQ(CharCode_ReadCharSimple("A", 437, &byteCount), 0u);
  EXPECT_EQ(byteCount, 0);
  // A character cut short by the terminator is never read across it.
  EXPECT_EQ(CharCode_ReadCharSimple("\x82", 932, &byteCount), 0u);
  // The lead asks for 3 bytes but the third is the terminator, so nothing is decoded.
  EXPECT_EQ(CharCode_ReadCharSimple("\xE3\x81", 65001, &byteCount), 0u);
  EXPECT_EQ(CharCode_ReadCharSimple(u"\xD83D", 1200, &byteCount), 0u);
}

TEST(CharCodeTest, WritesAndBoundsOneCharacter) {
  unsigned char out[8] = {};
  // 0x1F600 becomes the surrogates 0xD83D and 0xDE00, each stored low byte first.
  EXPECT_EQ(CharCode_WriteChar(0x1F600, 1200, out), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string("\x3D\xD8\x00\xDE", 4));
  // A null output just measures. UTF-16 surrogates reach up to 0x10FFFF, so this code has no form
  // and gives 0.
  EXPECT_EQ(CharCode_WriteChar(0x110000, 1200, nullptr), 0);
  EXPECT_EQ(CharCode_WriteChar(0x82A0, 932, out), 2);
  EXPECT_EQ(out[0], 0x82);
  EXPECT_EQ(out[1], 0xA0);
  EXPECT_EQ(CharCode_WriteChar(0x7FFFFFFF, 65001, nullptr), 6);
  // The six-byte form holds 31 bits; this is the first code beyond it.
  EXPECT_EQ(CharCode_WriteChar(0x80000000u, 65001, nullptr), 0);
  EXPECT_EQ(CharCode_WriteChar(0x3042, 32767, out), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string("\x00\x00\x30\x42", 4));

  // 0x3042 takes 3 bytes in UTF-8, so a bound of 2 refuses it and 3 is just enough.
  EXPECT_EQ(CharCode_WriteCharBounded(0x3042, 65001, nullptr, 2), 0);
  EXPECT_EQ(CharCode_WriteCharBounded(0x3042, 65001, nullptr, 3), 3);
  out[0] = 0xEE;
  EXPECT_EQ(CharCode_WriteCharBounded(0x3042, 65001, out, 2), 0);
  // The marker is still there: a character that does not fit is not written in part.
  EXPECT_EQ(out[0], 0xEE);
}

TEST(CharCodeTest, EveryUtf8LengthRoundTrips) {
  // From 0x7FF on, these are the largest codes that fit in 2, 3, 4, 5 and 6 bytes; 0x41 stands for
  // the single byte.
  for (std::uint32_t code : {0x41u, 0x7FFu, 0xFFFFu, 0x1FFFFFu, 0x3FFFFFFu, 0x7FFFFFFFu}) {
    unsigned char out[8] = {};
    const int length = CharCode_WriteChar(code, 65001, out);
    int byteCount = 0;
    EXPECT_EQ(CharCode_ReadCharSimple(out, 65001, &byteCount), code);
    EXPECT_EQ(byteCount, length);
  }
}

TEST(CharCodeTest, ConvertsCodesThroughTheTables) {
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x82A0, 932, 1200), 0x3042u);
  // A code read from UTF-8 is the Unicode value itself, so 65001 and 1200 use the same numbers
  // here.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x3042, 65001, 932), 0x82A0u);
  // A character the target page lacks gives 0, not a replacement character.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x1F600, 1200, 932), 0u);
  // Into 32765 just the ASCII code of these two gets through; out of it the value is passed on
  // unchanged.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x82A0, 932, 32765), 0u);
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x41, 932, 32765), 0x41u);
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x1234, 32765, 932), 0x1234u);
  // An unsupported page gives 0 even for ASCII.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x41, 437, 1200), 0u);
  // 32764 is 1252 with eight positions changed: both the euro sign and the
  // currency sign that it displaced go to its 0xA4.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x80, 1252, 32764), 0xA4u);
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0xA4, 1252, 32764), 0xA4u);
  // The way back gives the euro sign, so the currency sign of 1252 does not survive a round trip.
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0xA4, 32764, 1200), 0x20ACu);
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0xBE, 32764, 1200), 0x178u);
}

// A two-byte value whose first byte does not lead reads as two characters
// and must not enter the tables; ASCII keeps its one-byte codes.
TEST(CharCodeTest, DoubleByteTablesKeepAsciiSingleBytes) {
  for (int codePage : {936, 949, 950}) {
    EXPECT_EQ(CharCode_ConvertCodePointPublic('A', 1200, codePage), 0x41u) << codePage;
    // 0x41 is no lead byte in these pages, so 0x4142 is "A" and "B" and not one character.
    EXPECT_EQ(CharCode_ConvertCodePointPublic(0x4142, codePage, 1200), 0u) << codePage;
  }
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0x4E2D, 1200, 936), 0xD6D0u);
  EXPECT_EQ(CharCode_ConvertCodePointPublic(0xD6D0, 936, 1200), 0x4E2Du);
}

TEST(CharCodeTest, CountsAndIndexesCharacters) {
  const char* text = "aあb";
  EXPECT_EQ(CharCode_CountChars(text, 932), 3);
  // One single byte and one two-byte character come before index 2: 1 + 2 = 3.
  EXPECT_EQ(CharCode_CharAt(text, 932, 2), text + 3);
  // The index equal to the count is already outside; the terminator is not returned as a
  // character.
  EXPECT_EQ(CharCode_CharAt(text, 932, 3), nullptr);
  EXPECT_EQ(CharCode_CharAt(text, 932, -1), nullptr);

  std::uint32_t codes[4] = {9, 9, 9, 9};
  // The result is in bytes and includes the closing 0: 3 codes of 4 bytes are 12. A null output
  // gives the same size, so a caller can measure first and then decode.
  EXPECT_EQ(CharCode_DecodeToArray(u"a\U0001F600", 1200, nullptr), 12);
  EXPECT_EQ(CharCode_DecodeToArray(u"a\U0001F600", 1200, codes), 12);
  EXPECT_EQ(codes[0], 0x61u);
  // The surrogate pair is joined into one code, so the array is indexed by character and not by
  // unit.
  EXPECT_EQ(codes[1], 0x1F600u);
  EXPECT_EQ(codes[2], 0u);
}

}  // namespace
