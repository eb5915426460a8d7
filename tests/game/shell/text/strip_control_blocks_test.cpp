/*
 * Checks what StripControlBlocks leaves of a text with embedded control blocks. Block builds the
 * bytes of one block, the case table joins them to ordinary text, and the single test body
 * compares the result with the expected plain text. A name or image file follows its block as
 * plain bytes up to a closing bracket, so the table also covers texts where that bracket, or the
 * rest of the block, is absent.
 */
#include "game/shell/text/strip_control_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length byte counts itself, the kind and the parameters, but not the 0x01 before it: kind
// 0x02 with the one parameter 0x0F gives 01 03 02 0F.
std::string Block(char kind, const std::string& parameters = "") {
  return std::string{'\x01', static_cast<char>(2 + parameters.size()), kind} + parameters;
}

struct StripCase {
  const char* name;
  std::string text;
  std::string plain;
};

class StripControlBlocksTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripControlBlocksTest, KeepsOnlyWhatIsShownAsText) {
  EXPECT_EQ(StripControlBlocks(GetParam().text), GetParam().plain);
}

// "表" (0x95 0x5C) ends in a backslash byte; "\x81\x01" is not a character
// but its 0x01 is the second byte of one all the same.
INSTANTIATE_TEST_SUITE_P(
    Texts, StripControlBlocksTest,
    ::testing::Values(StripCase{"PlainText", "abc\x95\x5C", "abc\x95\x5C"},
                      StripCase{"ColourCodeDropped", "a" + Block('\x02', "\x0F") + "b", "ab"},
                      StripCase{"NameKeptUpToItsComma", Block('\x09') + "Hero,12]after", "Heroafter"},
                      StripCase{"NameWithDoubleByteCharacters", Block('\x09') + "\x95\x5C,x]!", "\x95\x5C!"},
                      StripCase{"ImageDroppedUpToItsBracket", "a" + Block('\x17') + "pic.png]b", "ab"},
                      StripCase{"SecondImageKindDropped", Block('\x22') + "x]y", "y"},
                      StripCase{"BlockCutShortAtTheEnd", std::string("ab\x01\x09", 4), "ab"},
                      StripCase{"LoneStartByte", std::string("ab\x01", 3), "ab"},
                      StripCase{"StartByteAsSecondByte", std::string("\x81\x01", 2) + "z",
                                std::string("\x81\x01", 2) + "z"},
                      StripCase{"NameWithoutBracket", Block('\x09') + "Hero", "Hero"},
                      StripCase{"ImageWithoutBracket", "a" + Block('\x17') + "pic", "a"},
                      StripCase{"DoubleByteCharactersStayWhole", "\x95\x5C\x83\x5C", "\x95\x5C\x83\x5C"}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

}  // namespace
