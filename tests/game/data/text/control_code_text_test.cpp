// Upgrading the control codes of older data, and turning control codes back
// into escape text.

#include "game/shell/text/control_code_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "game/data/text/text_escapes.h"
#include "tests/game/data/text/byte_text.h"

namespace {

using C = TextControlCode;
using text_test::Bytes;

std::string Expand(const std::string& text) { return ExpandTextEscapes(text, -1, -1, -1); }

// Every code number with a layout, with a parameter it may carry.
std::vector<std::string> EveryCode() {
  std::vector<std::string> codes;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int number = 0; number < 256; ++number) {
    if (ControlCodeFormOf(static_cast<std::uint8_t>(number))) {
      codes.push_back(MakeControlCode(static_cast<C>(number), 70));
    }
  }
  return codes;
}

TEST(UpgradeControlCodesTest, EveryOldCodeGetsItsLengthByte) {
  struct OldCase {
    int oldCode;
    TextControlCode code;
  };
  const std::vector<OldCase> cases{
      {0x01, C::Backslash},    {0x02, C::Colour},      {0x11, C::FontFace},   {0x03, C::FontSize},
      {0x04, C::LineHeight},   {0x05, C::OutlineOn},   {0x06, C::OutlineOff}, {0x07, C::Narrow},
      {0x09, C::Bracket},      {0x20, C::InstantOn},   {0x0B, C::InstantOff}, {0x0C, C::TypingSpeed},
      {0x0E, C::ShortPause},   {0x0F, C::WaitForKey},  {0x10, C::AutoClose},  {0x12, C::LineSpacing},
      {0x13, C::AlignLeft},    {0x14, C::AlignCentre}, {0x15, C::AlignRight}, {0x16, C::Icon},
      {0x17, C::Image},        {0x18, C::MoveX},       {0x19, C::MoveY},      {0x1A, C::AntialiasOn},
      {0x1B, C::AntialiasOff}, {0x1D, C::SetX},        {0x1E, C::SetY},       {0x1F, C::Backslash},
  };
  for (const OldCase& c : cases) {
    SCOPED_TRACE(c.oldCode);
    // A current code is 0x01, a length byte, the code number and the parameters. Cutting the first
    // three bytes leaves the parameters, which the old form carries directly behind 0x01 and its
    // own number.
    const std::string current = MakeControlCode(c.code, 100);
    // The old form: the head without its length byte, the same parameters.
    const std::string old = Bytes({1, c.oldCode}) + current.substr(3);
    EXPECT_EQ(UpgradeControlCodes("A" + old + "B" + old), "A" + current + "B" + current);
  }
}

TEST(UpgradeControlCodesTest, TheWalkGoesOnAfterTheWholeCode) {
  // An old colour code: its final 0x01 followed by an old outline code must
  // not be read as the old backslash code 01 01.
  EXPECT_EQ(UpgradeControlCodes(Bytes({1, 2, 0x0E, 0x0F, 0x32, 1, 1, 5})),
            Bytes({1, 6, 2, 0x0E, 0x0F, 0x32, 1, 1, 2, 5}));
  // The same colour code at the very end: its last 0x01 belongs to the code and is not the start
  // of another. The new length 6 counts every byte after the first 0x01, itself included.
  EXPECT_EQ(UpgradeControlCodes(Bytes({1, 2, 0x0E, 0x0F, 0x32, 1})), Bytes({1, 6, 2, 0x0E, 0x0F, 0x32, 1}));
}

TEST(UpgradeControlCodesTest, TextsWithoutOldCodesStayAsTheyAre) {
  // The numbers 8 and 0x30 are not old codes, and a 0x01 at the end has no number behind it, so
  // nothing is inserted.
  for (const std::string& text : {std::string(), std::string("plain ソ text"), Bytes({'a', 1, 8, 'b'}),
                                  Bytes({'a', 1}), Bytes({1, 0x30})}) {
    EXPECT_EQ(UpgradeControlCodes(text), text);
  }
  // An old code cut short by the end of the text keeps what it has.
  EXPECT_EQ(UpgradeControlCodes(Bytes({'x', 1, 2, 0x0E})), Bytes({'x', 1, 6, 2, 0x0E}));
}

TEST(ControlCodesToTextTest, ShortCodesBecomeEscapesThatExpandToThemAgain) {
  const std::vector<C> shortCodes{
      C::Backslash,    C::OutlineOn, C::OutlineOff,  C::Bracket,     C::InstantOff, C::ShortPause,
      C::WaitForKey,   C::AutoClose, C::AlignLeft,   C::AlignCentre, C::Image,      C::AntialiasOn,
      C::AntialiasOff, C::InstantOn, C::ImageSecond, C::ShadowOn,    C::ShadowOff};
  for (C code : shortCodes) {
    SCOPED_TRACE(static_cast<int>(code));
    // The "z" matters for the backslash code, which turns into a single backslash. Before "z" it
    // forms no escape and expands to the same code again; before a letter such as "E" it would
    // become another code.
    const std::string bytes = "a" + MakeControlCode(code) + "z";
    const std::string text = ControlCodesToText(bytes);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_EQ(Expand(text), bytes);
  }
}

TEST(ControlCodesToTextTest, TheCodesThatDoNotComeBack) {
  // Right alignment gains a "^", which stays a plain character.
  EXPECT_EQ(ControlCodesToText(Expand("A\\.B<R>C")), "A\\.B<R>^C");
  // The "^" belongs at index 8: "A" is one byte, the pause code three, "B" one and the alignment
  // code three.
  EXPECT_EQ(Expand("A\\.B<R>^C"), Expand("A\\.B<R>C").insert(8, "^"));
  // The six-byte codes are dropped.
  EXPECT_EQ(ControlCodesToText(Expand("\\f[24]X")), "X");
  for (const char* escape :
       {"\\f[3]", "\\m[9]", "\\i[4]", "\\mx[1]", "\\my[1]", "\\ax[1]", "\\ay[1]", "\\iS[2]", "\\cE[3]",
        "\\wE[2]", "\\cS[3]", "\\isize[50]", "\\bx[7]", "\\mf[2]"}) {
    EXPECT_EQ(ControlCodesToText(Expand(std::string("<") + escape + ">")), "<>") << escape;
  }
  // A backslash code becomes a lone backslash, which may join the next
  // character into an escape.
  EXPECT_EQ(ControlCodesToText(Expand("\\\\E")), "\\E");
  EXPECT_EQ(Expand("\\E"), MakeControlCode(C::OutlineOn));
}

TEST(ControlCodesToTextTest, CodesOfOtherLengthsStayAndExpandUnchanged) {
  for (const char* escape : {"\\c[1]", "\\-[-3]", "\\sp[5]", "\\font[2]", "\\space[4]"}) {
    SCOPED_TRACE(escape);
    // These codes are neither three nor six bytes long, so they stay in the text as raw bytes.
    // Expanding must leave such bytes alone, or text that has been through both functions would
    // change.
    const std::string bytes = Expand(std::string("Y") + escape + "Y");
    EXPECT_EQ(ControlCodesToText(bytes), bytes);
    EXPECT_EQ(Expand(bytes), bytes);
  }
}

TEST(ControlCodesToTextTest, EveryCodeInOneTextIsHandled) {
  // Each code is followed by "|", so a walk that steps too far or too short loses or shifts a
  // separator. Length byte 2 means a three-byte code, which is turned into an escape; 5 means a
  // six-byte one, which is dropped; the rest stay.
  std::string all;
  std::string expected;
  for (const std::string& code : EveryCode()) {
    all += code + "|";
    const std::uint8_t length = static_cast<std::uint8_t>(code[1]);
    if (length == 2) {
      expected += ControlCodesToText(code) + "|";
    } else if (length != 5) {
      expected += code + "|";
    } else {
      expected += "|";
    }
  }
  EXPECT_EQ(ControlCodesToText(all), expected);
}

TEST(ControlCodesToTextTest, UnknownAndCutShortCodesStay) {
  // The first and last texts have complete three-byte codes with the unknown numbers 8 and 0x1C.
  // The others end too early: length 5 asks for six bytes, for example, but only four are there.
  // Nothing is dropped or converted in either case.
  for (const std::string& text : {Bytes({'a', 1, 2, 8, 'b'}), Bytes({'a', 1, 2}), Bytes({'a', 1, 5, 3, 0x0E}),
                                  Bytes({'a', 1}), Bytes({1, 2, 0x1C})}) {
    EXPECT_EQ(ControlCodesToText(text), text);
  }
}

TEST(ControlCodesToTextTest, OneLineFormWritesLineFeedsAsEscapes) {
  EXPECT_EQ(ControlCodesToOneLineText("first\nsecond\n"), "first\\nsecond\\n");
  // Three rules meet here: the outline code becomes its escape, the line feed becomes a written
  // "\n", and the font size code disappears.
  EXPECT_EQ(ControlCodesToOneLineText(Expand("\\E上\n\\f[9]下")), "\\E上\\n下");
}

TEST(UnescapeBackslashCodesTest, OnlyBackslashCodesChange) {
  const std::string colour = MakeControlCode(C::Colour, 3);
  // Expanding turns the double backslash into a code but leaves "\n" as two characters. Only that
  // code changes back to a backslash; the colour code behind it keeps its raw bytes.
  EXPECT_EQ(UnescapeBackslashCodes(Expand("a\\\\b\\n") + colour), "a\\b\\n" + colour);
  // In Shift-JIS the second byte of this character is 0x5C, the same value as a backslash, and it
  // must not be treated as one.
  EXPECT_EQ(UnescapeBackslashCodes("ソ"), "ソ");
}

}  // namespace
