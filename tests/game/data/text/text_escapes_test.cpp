// Expanding the escapes of a text: the control codes of the layout escapes,
// the values, the database escapes with their second pass, the first-line
// number, the wrap, and the reports.

#include "game/data/text/text_escapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/text/text_control_codes.h"
#include "game/data/variables/variable_store.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_text.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "tests/game/data/text/byte_text.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"

namespace {

using C = TextControlCode;
using game_test_support::kNoEventPosition;
using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;
using text_test::Bytes;

// Runs texts through ExpandTextEscapes on a small prepared game and compares the result, the
// variables it changed and the reports it made. Layout escapes must turn into control codes, value
// escapes into the text of variables, database cells or pictures, and unknown ones must stay. The
// fixture fills the global variable store, databases and picture list that the expansion reads, so
// a test sets its data first, expands, then checks the reports. Expected control codes are mostly
// built with MakeControlCode, and a few are spelled out as bytes. The last test covers
// MayHoldTextEscapes, the quick check for bytes that can start an escape.
std::int32_t VariableId(std::int32_t n) { return 2000000 + n; }

class TextEscapesTest : public ::testing::Test {
 protected:
  // Many tests rely on these two values: \v[3] gives 7 and \v[7] gives 42, so the nested \v[\v[3]]
  // gives 42. The sets are resized first so that the numbers written here and in the tests exist.
  TextEscapesTest() {
    g_VariableStore.intVarSets[0].resize(10);
    g_VariableStore.intVarSets[1].resize(3);
    store.SetVar(VariableId(3), 7);
    store.SetVar(VariableId(7), 42);
  }
  // These globals are put back by hand to fixed values, so that a test which changes the text code
  // or test play does not affect the next one.
  ~TextEscapesTest() override {
    g_TestPlay = 0;
    g_ScreenWidth = 640;
    g_TextCharset = 1;
    g_PictureList = PictureList();
  }

  static std::string Expand(const std::string& text, bool valuesOnly = false) {
    // The three -1 arguments are the map event, the common event and the map; tests of self
    // variables call ExpandTextEscapes directly to give real ones.
    return ExpandTextEscapes(text, -1, -1, -1, valuesOnly);
  }
  std::vector<std::string> Reports() const { return recorder.reports(); }

  // Members are built in this order and destroyed in reverse, so the recorder is in place before
  // the world is made and outlives it.
  ReportRecorder recorder;
  VariableWorld world;
  VariableStore& store = g_VariableStore;
};

struct ExpandCase {
  std::string text;
  std::string expanded;
};

TEST_F(TextEscapesTest, LayoutEscapesBecomeTheirControlCodes) {
  // Arguments are forced into a range and often shifted so that the stored number is not negative.
  // \-[n] is held to -100..100 and stored plus 120, so -3 gives 117 (0x75) and 500 gives 220.
  // \space adds 1000, and the move and position escapes add 5000: \mx[-3] gives 4997. \cE and \cS
  // add 1, so -1 gives 0 and 4 gives 5. \sp takes 0 or less as 65535 and stops at 60000. \r[ and
  // \img[ replace only their opening, and the rest stays as text.
  const std::vector<ExpandCase> cases{
      {"\\c[100]", Bytes({1, 6, 2, 0x0E, 0x0F, 0x32, 1})},
      {"\\f[24]", Bytes({1, 5, 3, 0x0E, 0x26, 1})},
      {"\\-[-3]", Bytes({1, 3, 7, 0x75})},
      {"\\c[-4]", MakeControlCode(C::Colour, 0)},
      {"\\font[2]", Bytes({1, 4, 0x11, 0x10, 1})},
      {"\\f[1]\\f[5000]", MakeControlCode(C::FontSize, 2) + MakeControlCode(C::FontSize, 999)},
      {"\\m[0]\\m[99999]", MakeControlCode(C::LineHeight, 1) + MakeControlCode(C::LineHeight, 640)},
      {"\\E\\N", MakeControlCode(C::OutlineOn) + MakeControlCode(C::OutlineOff)},
      {"\\-[500]\\-[-500]", Bytes({1, 3, 7, 220, 1, 3, 7, 20})},
      {"\\r[a,b]", MakeControlCode(C::Bracket) + "a,b]"},
      {"\\>\\<", MakeControlCode(C::InstantOn) + MakeControlCode(C::InstantOff)},
      {"\\sp[0]", Bytes({1, 6, 0x0C, 0x1D, 0x4D, 0x4D, 1})},
      {"\\sp[-1]\\sp[70000]\\sp[30]", MakeControlCode(C::TypingSpeed, 65535) +
                                          MakeControlCode(C::TypingSpeed, 60000) +
                                          MakeControlCode(C::TypingSpeed, 30)},
      {"\\.\\!\\^",
       MakeControlCode(C::ShortPause) + MakeControlCode(C::WaitForKey) + MakeControlCode(C::AutoClose)},
      {"\\space[-5000]\\space[5]\\space[5000]", MakeControlCode(C::LineSpacing, 0) +
                                                    MakeControlCode(C::LineSpacing, 1005) +
                                                    MakeControlCode(C::LineSpacing, 2000)},
      {"<L>a<C>b<R>", MakeControlCode(C::AlignLeft) + "a" + MakeControlCode(C::AlignCentre) + "b" +
                          MakeControlCode(C::AlignRight)},
      {"\\i[12]\\i[-1]\\iS[10001]",
       MakeControlCode(C::Icon, 12) + MakeControlCode(C::Icon, 0) + MakeControlCode(C::IconSecond, 9999)},
      {"\\img[pic.png]\\imgS[x]",
       MakeControlCode(C::Image) + "pic.png]" + MakeControlCode(C::ImageSecond) + "x]"},
      {"\\mx[-3]\\my[6000]\\ax[-6000]\\ay[0]",
       MakeControlCode(C::MoveX, 4997) + MakeControlCode(C::MoveY, 10000) + MakeControlCode(C::SetX, 0) +
           MakeControlCode(C::SetY, 5000)},
      {"\\A+\\A-\\sh+\\sh-", MakeControlCode(C::AntialiasOn) + MakeControlCode(C::AntialiasOff) +
                                 MakeControlCode(C::ShadowOn) + MakeControlCode(C::ShadowOff)},
      {"\\cE[-1]", Bytes({1, 5, 0x21, 0x0E, 0x0E, 0x0E})},
      {"\\cE[-9]\\cS[20000]\\cS[4]", MakeControlCode(C::OutlineColour, 0) +
                                         MakeControlCode(C::ShadowColour, 10000) +
                                         MakeControlCode(C::ShadowColour, 5)},
      {"\\wE[0]\\wE[9]\\isize[1000]", MakeControlCode(C::OutlineWidth, 1) +
                                          MakeControlCode(C::OutlineWidth, 5) +
                                          MakeControlCode(C::IconSize, 999)},
      {"\\bx[10]\\mf[-2]", MakeControlCode(C::LineStartX, 5010) + MakeControlCode(C::FontSizeChange, 4998)},
      {"\\c[ +12x]", MakeControlCode(C::Colour, 12)},
      {"\\c[]", MakeControlCode(C::Colour, 0)},
  };
  // The added "<" and ">" start no alignment tag, so they must come through unchanged, and they
  // show that the replacement touches nothing beside the escape.
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand("<" + c.text + ">"), "<" + c.expanded + ">") << c.text;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TextEscapesTest, BackslashesCarriageReturnsAndOtherCharacters) {
  const std::string backslash = MakeControlCode(C::Backslash);
  // A backslash before a character that starts no escape becomes a backslash code, as in \n.
  // Before a, b or p it may start one, so when no whole pattern matches, the text stays as it is.
  // Carriage returns are dropped. In the last case \< is taken first, which leaves L> as plain
  // text.
  const std::vector<ExpandCase> cases{
      {"A\\\\B", "A" + backslash + "B"},
      {"\\n", backslash + "n"},
      {"\\a\\b\\p[1]", "\\a\\b\\p[1]"},
      {"end\\", "end" + backslash},
      {"A\r\nB\r", "A\nB"},
      {"ソ\\v[3]表", "ソ7表"},
      {"\\<L>", MakeControlCode(C::InstantOff) + "L>"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

TEST_F(TextEscapesTest, ValuesOnlyLeavesTheLayoutAlone) {
  // With valuesOnly the layout escapes, doubled backslashes and carriage returns must stay as raw
  // text.
  EXPECT_EQ(Expand("\\c[3]\\v[3]", true), "\\c[3]7");
  EXPECT_EQ(Expand("a\\\\b\r\n<L>\\E\\pic[1]", true), "a\\\\b\r\n<L>\\E\\pic[1]");
}

TEST_F(TextEscapesTest, ValueEscapesReadTheirVariables) {
  // The ID holds the set and the index: 2000000 + 1 * 100000 + 2 is what \v1[2] reads. Common
  // event variables are at 15000000 + event * 100 + slot, and the expansion below passes common
  // event 1.
  store.SetVar(2000000 + 100000 + 2, -15);
  store.SetStringVar(3000000 + 1, "hero");
  store.SetStringVar(15000000 + 100 + 7, "common text");
  store.SetVar(15000000 + 100 + 12, 33);
  g_SystemState.heroShadowNumber = 4;
  // The inner escape of \v[\v[3]] gives 7, which then serves as the index of the outer one. \cself
  // gives a text for slot 7 and a number for slot 12.
  const std::vector<ExpandCase> cases{
      {"\\v[\\v[3]]", "42"}, {"\\v[ 3]/\\v[-0]", "7/0"},    {"\\v1[2]", "-15"},
      {"\\s[1]", "hero"},    {"\\cself[7]", "common text"}, {"\\cself[12]", "33"},
      {"\\sys[36]", "4"},    {"\\v[99999999999]", "0"},  // no variable has that number
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(ExpandTextEscapes(c.text, -1, 1, -1), c.expanded) << c.text;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TextEscapesTest, SelfVariablesAreReadOnTheGivenMap) {
  // Sends the write below to map 5 instead of the current map. The ID is 1000000 + event 12 * 10 +
  // slot 2.
  store.oneShotMapNumber = 5;
  store.SetVar(1000000 + 12 * 10 + 2, 99);
  EXPECT_EQ(ExpandTextEscapes("\\self[2]", 12, -1, 5), "99");
  // The map choice must be gone after the expansion, or a later access to a self variable could go
  // to map 5.
  EXPECT_EQ(store.oneShotMapNumber, -1);
  // The current map (3) has nothing stored.
  EXPECT_EQ(ExpandTextEscapes("\\self[2]", 12, -1, 3), "0");
}

TEST_F(TextEscapesTest, InsertedStringsAreNotExpandedAgain) {
  store.SetStringVar(3000000 + 1, "\\v[3]");
  EXPECT_EQ(Expand("\\s[1]"), "\\v[3]");
}

TEST_F(TextEscapesTest, DatabaseEscapesGiveNamesAndCells) {
  g_UserDatabase.DbSetInt(0, 1, 0, 250);
  g_UserDatabase.DbSetString(0, 1, 1, "Bat King");
  g_VariableDatabase.DbSetInt(0, 0, 0, 55);
  g_SystemDatabase.typeInfos[0].typeName = "Sys";
  const std::vector<ExpandCase> cases{
      {"\\udb[0]", "Monster"},
      {"\\udb[0:1]", "Bat"},
      {"\\udb[0:1:0]", "250"},
      {"\\udb[0:1:1]", "Bat King"},
      {"\\cdb[0:0:0]", "55"},
      {"\\sdb[0]", "Sys"},
      {"\\udb[1\\v[7]]", "×NoData"},  // type 142
      // The ":" is looked for past the "]", and the "]" after it.
      {"\\udb[0]x:1]", "Bat"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TextEscapesTest, DatabaseStringsAndDataNamesGetASecondPassOnly) {
  g_UserDatabase.DbSetString(0, 0, 1, "\\v[3]");
  g_UserDatabase.DbSetString(0, 1, 1, "\\udb[0:0:1]");
  g_UserDatabase.typeInfos[0].dataNames[1] = "B\\v[7]";
  g_UserDatabase.typeInfos[0].typeName = "T\\v[3]";
  // Cell text and data names may hold escapes themselves, so inserting one makes the expansion go
  // over the text once more.
  EXPECT_EQ(Expand("\\udb[0:0:1]"), "7");
  EXPECT_EQ(Expand("\\udb[0:1]"), "B42");
  // A type name causes no second pass, and there is never a third.
  EXPECT_EQ(Expand("\\udb[0]"), "T\\v[3]");
  EXPECT_EQ(Expand("\\udb[0:1:1]"), "\\v[3]");
  // The second pass goes over the whole text, string variables included.
  store.SetStringVar(3000000 + 1, "\\v[3]");
  EXPECT_EQ(Expand("\\s[1]\\udb[0:1]"), "7B42");
  EXPECT_EQ(Expand("\\s[1]\\udb[0]"), "\\v[3]T\\v[3]");
}

TEST_F(TextEscapesTest, DatabaseCellsOutsideTheAddressDigitsAreMissing) {
  // Type 100 of the user database would be type 0 of the variable database
  // as a variable ID.
  g_VariableDatabase.DbSetInt(0, 0, 0, 55);
  EXPECT_EQ(Expand("\\udb[100:0:0]"), "0");
  EXPECT_FALSE(Reports().empty());
  recorder.ClearReports();
  g_UserDatabase.DbSetInt(0, 0, 0, 66);
  // Field -100 of data 1 would come to 1 * 100 - 100 = 0, the address of data 0, field 0, which
  // holds 66. The result must be 0 and a report, not that cell.
  EXPECT_EQ(Expand("\\udb[0:1:-100]"), "0");
  EXPECT_FALSE(Reports().empty());
}

TEST_F(TextEscapesTest, PictureEscapeGivesThePicturesText) {
  PictureRecord text;
  text.number = -2;
  text.isString = true;
  text.textBlock.requestedText = "shown words";
  PictureRecord image;
  image.number = 5;
  image.fileName = "Picture/face.png";
  // Pictures are found by their number, not by their place in the list: 4 and 6 lie next to an
  // existing number and must not be found.
  g_PictureList.records = {text, image};
  EXPECT_EQ(Expand("\\pic[-2]|\\pic[5]|\\pic[4]|\\pic[6]"),
            "shown words|Picture/face.png|<<NotFound>>|<<NotFound>>");
  EXPECT_EQ(GetPictureText(-3), "<<NotFound>>");
}

TEST_F(TextEscapesTest, FirstLineNumberIsStoredAndTakenOff) {
  struct LineCase {
    std::string text;
    std::string expanded;
    std::int32_t stored;
    bool reported;
  };
  // The number counts only when a line break ends it: "@12" alone gives an empty text and stores
  // nothing. Nine digits are accepted; ten are reported and store 0, yet the line is still taken
  // off. An @ that is not the first character is plain text.
  const std::vector<LineCase> cases{
      {"@12\nHello", "Hello", 12, false},
      {"@12", "", -1, false},
      {"@123456789\nHi\\v[3]", "Hi7", 123456789, false},
      {"@1234567890\nHi", "Hi", 0, true},
      {"@-4\r\nX", "X", -4, false},
      {"A@12\nB", "A@12\nB", -1, false},
      {"", "", -1, false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    recorder.ClearReports();
    // System variable 0 receives the number. Starting from -1 tells "nothing stored" apart from a
    // stored 0.
    store.SetVar(9000000, -1);
    EXPECT_EQ(ExpandTextEscapes(c.text, -1, -1, -1, false, false, {}, {}, true), c.expanded);
    EXPECT_EQ(store.GetVar(9000000), c.stored);
    EXPECT_EQ(Reports(),
              c.reported
                  ? std::vector<std::string>{"＠後に数字だけでなく、文字が入っている可能性があります||"}
                  : std::vector<std::string>{});
  }
  EXPECT_EQ(Expand("@12\nHello"), "@12\nHello");
}

TEST_F(TextEscapesTest, WrapPutsPrefixAndSuffixAroundTheTextFirst) {
  // The prefix and suffix are joined before the expansion, so their own escapes are expanded too.
  EXPECT_EQ(ExpandTextEscapes("Hello", -1, -1, -1, false, true, "\\v[3]:", "\\!"),
            "7:Hello" + MakeControlCode(C::WaitForKey));
  // The number line is recognised although the prefix would stand before its @; without the wrap
  // flag the prefix and suffix are ignored.
  EXPECT_EQ(ExpandTextEscapes("@5\nX", -1, -1, -1, false, true, "P", {}, true), "PX");
  EXPECT_EQ(ExpandTextEscapes("X", -1, -1, -1, false, false, "P", "S"), "X");
}

TEST_F(TextEscapesTest, RangeReports) {
  EXPECT_EQ(Expand("\\c[12000]"), MakeControlCode(C::Colour, 9999));
  EXPECT_EQ(Expand("\\font[5]"), MakeControlCode(C::FontFace, 3));
  EXPECT_EQ(Expand("\\font[-14]"), MakeControlCode(C::FontFace, 0));
  // Out of range as well, but with test play off it is only held to the limit, so the list below
  // has no entry for it.
  EXPECT_EQ(Expand("\\-[-150]"), MakeControlCode(C::Narrow, 20));
  EXPECT_EQ(Reports(),
            (std::vector<std::string>{
                "エラー：\\cの[]内は9999以下までしか受け付けません|指定色 > 12000|" + kNoEventPosition,
                "エラー：\\fontの[ ]内の値が0～3の範囲を超えています||",
                "エラー：\\fontの[ ]内の値が0～3の範囲を超えています||",
            }));
  recorder.ClearReports();
  g_TestPlay = 1;
  // -150 becomes -100 and is stored as 20. 100 is the limit itself, so it is stored as 220 without
  // a report.
  EXPECT_EQ(Expand("\\-[-150]\\-[100]"), MakeControlCode(C::Narrow, 20) + MakeControlCode(C::Narrow, 220));
  EXPECT_EQ(Reports(), std::vector<std::string>{"エラー：\\-の数値が-100～100の範囲を超えています|-150|" +
                                                kNoEventPosition});
}

TEST_F(TextEscapesTest, MissingBracketIsReportedAndOnlyTheNameStartIsReplaced) {
  struct MissingCase {
    std::string text;
    std::string expanded;
    std::string message;
  };
  // Without a "]" the argument runs to the end of the text and still gives a value, but only the
  // first characters of the escape are replaced. \v[3 loses \v and becomes 7[3, and \iS[3 loses \i
  // and keeps S[3. The database escapes stay in the text untouched.
  const std::vector<MissingCase> cases{
      {"\\v[3", "7[3", "エラー：\\v[の「]」が見つかりません"},
      {"\\v2[1", "02[1", "エラー：\\v?の「]」が見つかりません"},
      {"\\f[24", MakeControlCode(C::FontSize, 24) + "[24", "エラー：\\fの「]」が見つかりません"},
      {"\\c[", MakeControlCode(C::Colour, 0) + "[", "エラー：\\cの「]」が見つかりません"},
      {"\\iS[3", MakeControlCode(C::IconSecond, 3) + "S[3", "エラー：\\iの「]」が見つかりません"},
      {"\\pic[1", "<<NotFound>>ic[1", "エラー：\\pic[の「]」が見つかりません"},
      {"\\udb[0:1", "\\udb[0:1", "エラー：\\?dbの「]」が見つかりません"},
      {"\\sdb[", "\\sdb[", "エラー：\\?dbの「]」が見つかりません"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.text);
    recorder.ClearReports();
    EXPECT_EQ(Expand(c.text), c.expanded);
    EXPECT_EQ(Reports(), std::vector<std::string>{c.message + "|" + kNoEventPosition + "|"});
  }
}

TEST_F(TextEscapesTest, EscapesAfterJapaneseTextUnderEitherEncoding) {
  // "あいうえお" in UTF-8: E3 81 82 E3 81 84 ... E3 81 8A. Read as Shift-JIS
  // pairs, E3 and 82 open characters and the last pair takes the
  // backslash; a UTF-8 text code reads whole three-byte characters.
  const std::string utf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A";
  struct Case {
    std::int32_t textCode;
    std::string text;
    std::string expanded;
  };
  const std::string colour = MakeControlCode(C::Colour, 2);
  const std::string backslash = MakeControlCode(C::Backslash);
  // One run of the characters is 15 bytes and two are 30, so both odd and even lengths stand
  // before a backslash and no case passes only because byte pairs happen to line up.
  const Case cases[] = {
      {101, utf8 + "\\v[3]", utf8 + "7"},
      {101, utf8 + "\\c[2]" + utf8 + "\\v[7]", utf8 + colour + utf8 + "42"},
      {101, utf8 + utf8 + "\\\\" + utf8 + "\\v[\\v[3]]", utf8 + utf8 + backslash + utf8 + "42"},
      {105, "\xC3\xA9t\xC3\xA9 \\v[3]", "\xC3\xA9t\xC3\xA9 7"},
      // The default code reads the same characters written in Shift-JIS.
      {1, "あいうえお\\v[3]", "あいうえお7"},
      {1, "あいうえお\\c[2]表\\v[7]", "あいうえお" + colour + "表42"},
  };
  for (const Case& c : cases) {
    g_TextCharset = c.textCode;
    EXPECT_EQ(Expand(c.text), c.expanded) << "text code " << c.textCode << ": " << c.text;
  }
  g_TextCharset = 1;
}

TEST_F(TextEscapesTest, TheClosingBracketIsNeverATrailByteOrInsideACode) {
  // "ゾ" is 83 5D: its trail byte is the "]" byte.
  EXPECT_EQ(Expand("\\v[ゾ]x"), "0x");
  // The move code holds 0x5D as its first digit.
  const std::string move = MakeControlCode(C::MoveX, 79 * 64);
  // Proves that the code really holds the bracket byte: 79 + 14 is 93, or 0x5D. Without this the
  // check below could pass without testing anything.
  ASSERT_EQ(move[3], ']');
  EXPECT_EQ(Expand("\\v[" + move + "]x"), "0x");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TextEscapesTest, ExpandedTextsExpandToThemselves) {
  for (const std::string text : {"\\c[100]\\E<L>A\\\\B\\n", "\\-[-3]\\sp[0]\\font[1]\\space[3]\\i[5]ソ",
                                 "\\mx[78]\\my[79]\\r[\\img[x]"}) {
    // A text may be expanded more than once, so the first result must hold nothing that a second
    // expansion, full or values only, would change.
    const std::string once = Expand(text);
    EXPECT_EQ(Expand(once), once) << text;
    EXPECT_EQ(Expand(once, true), once) << text;
  }
}

TEST_F(TextEscapesTest, TextsCutShortAnywhereExpandWithinBounds) {
  const std::string text = "\\udb[0:1:1]\\v1[3]\\cself[7]\\c[100]<R>\\sp[2]ソ\\pic[5]\\space[1]@";
  // Cutting at each byte leaves open brackets, half names and half of a two-byte character.
  // Nothing is compared: the calls only have to return without reading outside the text.
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const std::vector<char> exact(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    ExpandTextEscapes(std::string(exact.begin(), exact.end()), 0, 0, 0);
    ExpandTextEscapes(std::string(exact.begin(), exact.end()), 0, 0, 0, true);
  }
}

// The quick test for a byte that may start an escape finds each of the
// three at any place of a text of any length, and passes over every other
// byte, also those next to them in value (a byte at a time for reference).
TEST(MayHoldTextEscapesTest, FindsEachStartByteAnywhereAndNoOther) {
  const auto naive = [](const std::string& text) {
    for (const char c : text) {
      if (c == '\r' || c == '<' || c == '\\') return true;
    }
    return false;
  };
  // Besides the three start bytes these are their neighbours in value (0x0C and 0x0E around the
  // carriage return, and so on) and the same bytes with the top bit set: 0x8D, 0xBC, 0xDC. A
  // comparison that is off by one or drops the top bit would accept one of them.
  const std::initializer_list<char> bytes = {'\r', '<', '\\', '\x0c', '\x0e', ';', '=',
                                             '[', ']', '\x8d', '\xbc', '\xdc', '\0', '\xff'};
  // For a search that takes 8 or 16 bytes at a time, lengths up to 40 give whole blocks and every
  // size of remainder.
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string plain(size, 'a');
    EXPECT_FALSE(MayHoldTextEscapes(plain)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char c : bytes) {
        std::string text = plain;
        text[at] = c;
        EXPECT_EQ(MayHoldTextEscapes(text), naive(text)) << size << " " << at << " " << int{c};
      }
    }
  }
}

}  // namespace
