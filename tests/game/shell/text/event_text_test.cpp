// Searching and cleaning event texts: double-byte characters whose second
// byte looks like an ASCII sign, and embedded control blocks.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>

#include "game/shell/state/text_charset.h"
#include "game/shell/text/event_text.h"
#include "game/shell/text/find_in_text.h"

namespace {

// "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash; "ソ" is
// 0x83 0x7C, whose trail byte is "|".
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x7C";
// A control block of kind 2 with one parameter byte: 0x01, L = 3, kind, byte.
const std::string kColourBlock = std::string("\x01\x03\x02", 3) + "a";

struct FindCase {
  const char* name;
  std::string text;
  std::string pattern;
  std::int32_t start;
  std::int32_t found;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindInTextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInTextTest, FindsThePatternWhereACharacterBegins) {
  EXPECT_EQ(FindInText(GetParam().text, GetParam().pattern, GetParam().start), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindInTextTest,
    ::testing::Values(FindCase{"BackslashAfterATrailByte5C", kHyou + "\\", "\\", 0, 2},
                      FindCase{"OnlyATrailByte5C", kHyou, "\\", 0, -1},
                      FindCase{"BarAfterATrailByte7C", kSo + "a|", "|", 0, 3},
                      FindCase{"TwoBytePatternAtADoubleByteCharacter", "ab" + kHyou, kHyou, 0, 2},
                      FindCase{"OneBytePatternSkipsAControlBlock", kColourBlock + "a", "a", 0, 4},
                      FindCase{"APatternOfTheBlockFindsIt", kColourBlock, std::string("\x01", 1), 0, 0},
                      FindCase{"LongPatternsArePlainSearches", "abcdef", "cdef", 1, 2},
                      FindCase{"EmptyPattern", "abc", "", 0, -1},
                      FindCase{"StartAtTheEnd", "abc", "c", 3, -1},
                      FindCase{"StartPastTheEnd", "abc", "c", 9, -1},
                      FindCase{"NegativeStart", "abc", "a", -1, -1}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(FindInTextCharsetTest, WithoutDoubleByteCharactersTheTrailByteIsFound) {
  const std::int32_t saved = g_TextCharset;
  g_TextCharset = 5;
  EXPECT_EQ(FindInText(kHyou, "\\", 0), 1);
  g_TextCharset = saved;
}

// Under the UTF-8 text codes the characters are whole UTF-8 characters: a
// pattern is found only where one begins, a one-byte pattern only on a
// one-byte character (here bytes that continue a character, as a cut text
// can hold them).
TEST(FindInTextCharsetTest, UnderUtf8TextCodesPatternsAreFoundWhereACharacterBegins) {
  const std::string a = "\xE3\x81\x82";  // "あ"
  const std::string i = "\xE3\x81\x84";  // "い"
  const FindCase cases[] = {
      {"a continuation byte after a character", a + "\x82", "\x82", 0, 3},
      {"only inside a character", a + i, "\x81\x84", 0, -1},
      {"across two characters", a + i, "\x82\xE3", 0, -1},
      {"a whole character", a + i, i, 0, 3},
      {"a backslash after a character", a + "\\", "\\", 0, 3},
      {"a four-byte character", "\xF0\x9F\x98\x80" + i, i, 0, 4},
      {"a control block stepped over", kColourBlock + a + "a", "a", 0, 7},
      {"from a later start", a + a, a, 3, 3},
  };
  const std::int32_t saved = g_TextCharset;
  g_TextCharset = 101;
  for (const FindCase& c : cases) EXPECT_EQ(FindInText(c.text, c.pattern, c.start), c.found) << c.name;
  g_TextCharset = saved;
}

TEST(NextCharacterTest, StepsOverWholeCharactersAndStopsAtTheEnd) {
  const std::string text = kHyou + "a" + std::string(1, '\0') + "b";
  EXPECT_EQ(NextCharacter(text, 0, true), 2u);
  EXPECT_EQ(NextCharacter(text, 0, false), 1u);
  EXPECT_EQ(NextCharacter(text, 2, true), 3u);
  EXPECT_EQ(NextCharacter(text, 3, true), 3u);
  EXPECT_EQ(NextCharacter(text, text.size(), true), text.size());
  EXPECT_EQ(NextCharacter("\x95", 0, true), 1u);
}

struct ReplaceCase {
  const char* name;
  std::string text, from, to, replaced;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll(GetParam().text, GetParam().from, GetParam().to), GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"Simple", "a-b-c", "-", "+", "a+b+c"},
                      ReplaceCase{"SearchGoesOnAfterTheInsertedText", "aa", "a", "aa", "aaaa"},
                      ReplaceCase{"Removal", "a..b....", "..", "", "ab"},
                      ReplaceCase{"EmptyPatternChangesNothing", "abc", "", "x", "abc"},
                      ReplaceCase{"NotFound", "abc", "z", "x", "abc"}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

struct SafeNameCase {
  const char* name;
  std::string text;
  std::int32_t mode;
  std::string safe;
};

void PrintTo(const SafeNameCase& c, std::ostream* os) { *os << c.name; }

class ToSafeFileNameTest : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(ToSafeFileNameTest, MakesTheTextFitForAFileName) {
  EXPECT_EQ(ToSafeFileName(GetParam().text, GetParam().mode), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToSafeFileNameTest,
    ::testing::Values(SafeNameCase{"ColonBecomesFullWidth", "a:b", 0, "a：b"},
                      SafeNameCase{"ColonIsRemoved", "a:b", 1, "ab"},
                      SafeNameCase{"EveryUnsafeCharacterFullWidth", "<>|/\\:;,?\"", 0, "＜＞｜／￥：；，？”"},
                      SafeNameCase{"EveryUnsafeCharacterRemoved", "x<>|/\\:;,?\"y", 1, "xy"},
                      SafeNameCase{"TrailBytesStay", kHyou + kSo + "\\", 0, kHyou + kSo + "￥"},
                      SafeNameCase{"BlanksAtBothEndsGo", "  a b  ", 0, "a b"},
                      SafeNameCase{"OnlyBlanks", "   ", 0, ""}, SafeNameCase{"Empty", "", 1, ""},
                      SafeNameCase{"AnotherModeLeavesTheCharacters", " a:b ", 2, "a:b"}),
    [](const ::testing::TestParamInfo<SafeNameCase>& info) { return std::string(info.param.name); });

// Text codes 2 to 4 take every byte from 0x81 as a lead byte, but 0xFD-0xFF
// cannot be second bytes: after a lead byte such a byte stands alone, so the
// byte after it is a character of its own again.
TEST(ToSafeFileNameWideLeadTest, ByteAfterABrokenPairStartsNoCharacter) {
  const std::int32_t saved = g_TextCharset;
  g_TextCharset = 2;
  struct Case {
    std::string text;
    std::string safe;
  };
  const Case cases[] = {
      {"\x81\xFD\\", "\x81\xFD￥"},          // the backslash is a character of its own
      {"\x81\xFD\xFD\\", "\x81\xFD\xFD\\"},  // the second 0xFD opens a pair again
      {"\xFD\\", "\xFD\\"},                  // a pair whose second byte is a backslash
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToSafeFileName(c.text, 0), c.safe) << ::testing::PrintToString(c.text);
  g_TextCharset = saved;
}

TEST(ToWideTextTest, ReadsShiftJis) {
  EXPECT_EQ(ToWideText("a" + kHyou), u"a\u8868");
  EXPECT_EQ(ToWideText(""), u"");
}

}  // namespace
