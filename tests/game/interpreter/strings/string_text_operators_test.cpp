// The string command's text operators and its store: sources, escapes,
// lines and characters, searching, integer targets and the plain store.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "tests/game/interpreter/strings/string_command_kit.h"
#include "tests/game/support/text_code_scope.h"

namespace string_test {
namespace {

// "示" is 0x8E 0xA6 in Shift-JIS.
const std::string kShi = "\x8E\xA6";


// One operator on the target S0, with S1 as the source variable.
struct OperatorCase {
  const char* name;
  // The operator and, in some rows, the plain store flag. The source kind is added by the test
  // itself.
  std::int32_t option;
  std::string target;  // S0 before
  std::string source;  // S1 before
  // The text operator 9 puts in place of the pattern. The other rows leave it empty.
  std::string replacement;
  std::string expectedTarget;
  // For the taking operators 3 and 4 this is the rest left after the taken part. Under the others
  // S1 must come out unchanged.
  std::string expectedSource;  // S1 after
  // The default lets the Shift-JIS rows leave the field out. Only the UTF-8 rows name it.
  std::int32_t textCode = 1;   // the game's text code
};

class OperatorTest : public StringCommandTest, public ::testing::WithParamInterface<OperatorCase> {};

// Runs one row: S0 and S1 are filled, the command is run with S1 as its source, and both variables
// are compared, since some operators write to the source as well.
TEST_P(OperatorTest, StoresTheEditedText) {
  const OperatorCase& c = GetParam();
  const game_test_support::TextCodeScope textCode(c.textCode);
  // Gives "\\v[0]" a known value: the row that expands its replacement turns "a-b" into "a5b".
  g_VariableStore.SetVar(kV0, 5);
  SetText(kS0, c.target);
  SetText(kS1, c.source);
  Run(StringCommand(kS0, kFromVariable | c.option, "", kS1, c.replacement));
  EXPECT_EQ(Text(kS0), c.expectedTarget);
  EXPECT_EQ(Text(kS1), c.expectedSource);
  EXPECT_TRUE(reports().empty());
}

// Each removal of "ab" in the middle brings the next "a" and "b" together, so it takes 2500
// removals, each found only after the one before, to empty this text.
const std::string k5000 = std::string(2500, 'a') + std::string(2500, 'b');

// Operator 8 searches again in what a removal joined: "aabb" becomes "ab" and then nothing.
// Operator 9 continues behind the text it put in, so "aa" with "a" replaced by "aa" ends at four
// letters instead of growing without end. Operators 10 and 11 store "<<NotFound>>" when the
// pattern is missing, while a match at the very start gives operator 10 an empty text. Operator 11
// drops carriage returns from the pattern, so "\r\n" matches a bare "\n". In the UTF-8 rows a
// stray byte after a character is removed, but the character itself stays whole.
INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorTest,
    ::testing::Values(
        OperatorCase{"Assign", Op(0), "old", "abc", "", "abc", "abc"},
        OperatorCase{"AssignEmpty", Op(0), "old", "", "", "", ""},
        OperatorCase{"Append", Op(1), "old", "abc", "", "oldabc", "abc"},
        OperatorCase{"AppendKeepsTheTargetsEscapesAsTheyAre", Op(1), "\\v[0]", "x", "", "\\v[0]x", "x"},
        OperatorCase{"TwelveAndThirteenAssign", Op(12), "old", "abc", "", "abc", "abc"},
        OperatorCase{"ThirteenAssigns", Op(13), "old", "abc", "", "abc", "abc"},
        OperatorCase{"FirstLine", Op(2), "", "a\r\nb\nc", "", "a", "a\r\nb\nc"},
        OperatorCase{"TakeFirstLine", Op(3), "", "a\r\nb\nc", "", "a", "b\nc"},
        OperatorCase{"TakeTheOnlyLine", Op(3), "", "whole", "", "whole", ""},
        OperatorCase{"TakeFirstLineOfNothing", Op(3), "x", "", "", "", ""},
        OperatorCase{"FirstLineOfJapaneseText", Op(3), "", kHyou + "\n" + kShi, "", kHyou, kShi},
        OperatorCase{"TakeDoubleByteCharacter", Op(4), "", kHyou + kShi, "", kHyou, kShi},
        OperatorCase{"TakeOneByteCharacter", Op(4), "", "a", "", "a", ""},
        OperatorCase{"TakeCharacterOfNothing", Op(4), "x", "", "", "", ""},
        OperatorCase{"TakeControlBlock", Op(4), "", std::string("\x01\x03\x02\x0F", 4) + "z", "",
                     std::string("\x01\x03\x02\x0F", 4), "z"},
        OperatorCase{"TakeCutControlBlock", Op(4), "", std::string("\x01\x09\x02", 3), "",
                     std::string("\x01\x09\x02", 3), ""},
        OperatorCase{"RemoveFormsNewOccurrences", Op(8), "aabb", "ab", "", "", "ab"},
        OperatorCase{"RemoveAtTheCap", Op(8), k5000, "ab", "", "", "ab"},
        OperatorCase{"RemoveNothingFound", Op(8), "xyz", "ab", "", "xyz", "ab"},
        OperatorCase{"RemoveEmptyPattern", Op(8), "abc", "", "", "abc", ""},
        OperatorCase{"RemoveOnlyRealBackslashes", Op(8), kHyou + "\\x", "\\", "", kHyou + "x", "\\"},
        OperatorCase{"ReplaceGoesOnAfterTheReplacement", Op(9), "aa", "a", "aa", "aaaa", "a"},
        OperatorCase{"ReplaceByNothing", Op(9), "a-b-c", "-", "", "abc", "-"},
        OperatorCase{"ReplaceExpandsTheReplacement", Op(9), "a-b", "-", "\\v[0]", "a5b", "-"},
        OperatorCase{"ReplaceOnlyRealBackslashes", Op(9), kHyou + "\\", "\\", "/", kHyou + "/", "\\"},
        OperatorCase{"ReplaceAtTheCap", Op(9), std::string(5000, 'a'), "a", "b", std::string(5000, 'b'), "a"},
        OperatorCase{"KeepBeforeNotFound", Op(10), "abc", "x", "", "<<NotFound>>", "x"},
        OperatorCase{"KeepBeforeFoundAtTheStart", Op(10), "abc", "a", "", "", "a"},
        OperatorCase{"KeepBefore", Op(10), "key=value", "=", "", "key", "="},
        OperatorCase{"KeepBeforeARealBackslash", Op(10), kHyou + "\\x", "\\", "", kHyou, "\\"},
        OperatorCase{"KeepAfter", Op(11), "key=value", "=", "", "value", "="},
        OperatorCase{"KeepAfterIgnoresCarriageReturns", Op(11), "a\nb", "\r\n", "", "b", "\r\n"},
        OperatorCase{"KeepAfterEmptyPattern", Op(11), "abc", "", "", "<<NotFound>>", ""},
        OperatorCase{"PlainStoreAppendsForALoadingOperator", Op(8) | kPlainStore, "aabb", "ab", "", "aabbab",
                     "ab"},
        OperatorCase{"PlainStoreAssignsForAnother", Op(3) | kPlainStore, "old", "a\nb", "", "a\nb", "a\nb"},
        OperatorCase{"PlainStoreRemovesControlBlocksWithAssign", Op(0) | kPlainStore, "",
                     std::string("\x01\x02\x09", 3) + "Name,rest]" + kHyou, "", "Name" + kHyou,
                     std::string("\x01\x02\x09", 3) + "Name,rest]" + kHyou},
        // UTF-8 texts are walked by whole characters: a character is taken
        // whole, and a pattern is found only where a character begins.
        OperatorCase{"Utf8FirstLine", Op(2), "", kA + "\r\n" + kI, "", kA, kA + "\r\n" + kI, kUtf8},
        OperatorCase{"Utf8TakeFirstLine", Op(3), "", kA + kI + "\n" + kA, "", kA + kI, kA, kUtf8},
        OperatorCase{"Utf8TakeThreeByteCharacter", Op(4), "", kA + kI, "", kA, kI, kUtf8},
        OperatorCase{"Utf8TakeFourByteCharacter", Op(4), "", kSmile + "a", "", kSmile, "a", kUtf8},
        OperatorCase{"Utf8TakeTwoByteCharacter", Op(4), "", "\xC3\xA9" + kA, "", "\xC3\xA9", kA, kUtf8},
        OperatorCase{"Utf8TakeCutCharacter", Op(4), "", "\xE3\x81" + kA, "", "\xE3\x81", kA, kUtf8},
        OperatorCase{"Utf8TakeControlBlock", Op(4), "", std::string("\x01\x03\x02\xE3", 4) + kA, "",
                     std::string("\x01\x03\x02\xE3", 4), kA, kUtf8},
        OperatorCase{"Utf8RemoveOnlyWholeCharacters", Op(8), kA + "\x82", "\x82", "", kA, "\x82", kUtf8},
        OperatorCase{"Utf8RemoveACharacter", Op(8), kA + kI + kA, kA, "", kI, kA, kUtf8},
        OperatorCase{"Utf8ReplaceOnlyWholeCharacters", Op(9), kA + kI, "\x81\x84", "x", kA + kI, "\x81\x84",
                     kUtf8},
        OperatorCase{"Utf8ReplaceACharacter", Op(9), kA + "-" + kI, "-", kSmile, kA + kSmile + kI, "-",
                     kUtf8},
        OperatorCase{"Utf8KeepBeforeNotAcrossCharacters", Op(10), kA + kI, "\x82\xE3", "", "<<NotFound>>",
                     "\x82\xE3", kUtf8},
        OperatorCase{"Utf8KeepBefore", Op(10), kA + "=" + kI, "=", "", kA, "=", kUtf8},
        OperatorCase{"Utf8KeepAfterAWholeCharacter", Op(11), kI + "\x84z", "\x84", "", "z", "\x84", kUtf8},
        OperatorCase{"Utf8KeepAfter", Op(11), kA + "=" + kI, "=", "", kI, "=", kUtf8},
        OperatorCase{"Utf8PlainStoreRemovesControlBlocksWithAssign", Op(0) | kPlainStore, "",
                     std::string("\x01\x02\x09", 3) + kA + ",rest]" + kI, "", kA + kI,
                     std::string("\x01\x02\x09", 3) + kA + ",rest]" + kI, kUtf8}),
    [](const ::testing::TestParamInfo<OperatorCase>& info) { return std::string(info.param.name); });

// Counts the expansion passes with nested codes: "\\s[1]" needs one pass to become "\\v[0]" and a
// second to become 5.
TEST_F(StringCommandTest, TheSourceTextIsExpandedTwiceAndAVariablesTextOnce) {
  g_VariableStore.SetVar(kV0, 5);
  SetText(kS1, "\\v[0]");
  SetText(kS2, "\\s[1]");
  Run(StringCommand(kS0, kFromText | Op(0), "\\s[1]"));
  EXPECT_EQ(Text(kS0), "5");
  // S2 holds the nested code, and a variable's text gets one pass, so the result stops at
  // "\\v[0]".
  Run(StringCommand(kS3, kFromVariable | Op(0), "", kS2));
  EXPECT_EQ(Text(kS3), "\\v[0]");
  // S1 holds the inner code, for which the single pass is enough.
  Run(StringCommand(kS3, kFromVariable | Op(0), "", kS1));
  EXPECT_EQ(Text(kS3), "5");
}

// The indirect kind looks at the id it is given: a string variable is read itself, while an
// integer variable is taken as holding the id of the one to read.
TEST_F(StringCommandTest, SourceKindsTwoAndUpReadThroughAVariableOrGiveNothing) {
  SetText(kS1, "direct");
  SetText(kS2, "through V1");
  g_VariableStore.SetVar(kV1, kS2);
  Run(StringCommand(kS0, kFromIndirect | Op(0), "", kS1));
  EXPECT_EQ(Text(kS0), "direct");
  Run(StringCommand(kS0, kFromIndirect | Op(0), "", kV1));
  EXPECT_EQ(Text(kS0), "through V1");
  // Both a text and a source variable are given, and neither may be used. S0 still holds the text
  // of the step before, so the empty result shows that the store took place.
  Run(StringCommand(kS0, kNoSource | Op(0), "ignored", kS1));
  EXPECT_EQ(Text(kS0), "");
}

// The rest goes to the string variable the text was finally read from, S2, and not to V1, which
// only holds its id.
TEST_F(StringCommandTest, TakingFromAnIndirectSourceWritesTheRestWhereTheTextCameFrom) {
  g_VariableStore.SetVar(kV1, kS2);
  SetText(kS2, "a\nb");
  Run(StringCommand(kS0, kFromIndirect | Op(3), "", kV1));
  EXPECT_EQ(Text(kS0), "a");
  EXPECT_EQ(Text(kS2), "b");

  SetText(kS2, "xy");
  Run(StringCommand(kS0, kFromIndirect | Op(4), "", kV1));
  EXPECT_EQ(Text(kS0), "x");
  EXPECT_EQ(Text(kS2), "y");
  // With a string variable given directly there is no step through an id, and the rest goes back
  // to that same variable.
  SetText(kS1, "pq");
  Run(StringCommand(kS0, kFromIndirect | Op(4), "", kS1));
  EXPECT_EQ(Text(kS0), "p");
  EXPECT_EQ(Text(kS1), "q");
  EXPECT_TRUE(reports().empty());
}

// The command carries the id of S1 although its source is its own text. The rest "b" is dropped
// and must not land in S1.
TEST_F(StringCommandTest, TakingFromTheCommandsOwnTextWritesNothingBack) {
  SetText(kS1, "untouched");
  Run(StringCommand(kS0, kFromText | Op(3), "a\nb", kS1));
  EXPECT_EQ(Text(kS0), "a");
  EXPECT_EQ(Text(kS1), "untouched");
}

TEST_F(StringCommandTest, AnIndirectTargetIsTheVariableTheTargetHoldsTheIdOf) {
  g_VariableStore.SetVar(kV1, kS3);
  Run(StringCommand(kV1, kFromText | Op(0) | kIndirectTarget, "there"));
  EXPECT_EQ(Text(kS3), "there");
  // V1 only points to the target. Had the store gone to V1 as well, the id in it would be lost.
  EXPECT_EQ(g_VariableStore.GetVar(kV1), kS3);
}

// Leading spaces and tabs are skipped, then a sign and digits are read up to the first other
// character, so " \t-7x" gives -7. A text with no number gives 0, and a number out of range is
// held at the nearest 32-bit limit.
TEST_F(StringCommandTest, AnIntegerTargetReceivesTheLeadingNumber) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit
  // int.
  for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{" \t-7x", -7}, Case{"+3", 3}, Case{"", 0},
                        Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
    // Starts from 1, so that an expected 0 proves a store and not a variable left alone.
    g_VariableStore.SetVar(kV0, 1);
    Run(StringCommand(kV0, kFromText | Op(0), c.text));
    EXPECT_EQ(g_VariableStore.GetVar(kV0), c.expected) << c.text;
  }
  // Neither a text without a number nor one out of range counts as an error.
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace string_test
