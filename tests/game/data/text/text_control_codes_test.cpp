// The bytes of the internal control codes and their parameters.

#include "game/shell/text/text_control_codes.h"
#include "tests/game/data/text/byte_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using C = TextControlCode;
using text_test::Bytes;

// Pins the byte layout of control codes by building them with MakeControlCode and reading them
// back with ReadControlCodeParameter. A code is 0x01, a length byte, the code's number, its
// parameter and, in some layouts, a closing 0x01. Apart from Narrow, whose parameter is one raw
// byte, a parameter is written in base 64, highest digit first, with 14 added to each digit. The
// table fixes exact bytes; the later tests cover which numbers have a layout, how large a value
// each layout holds, and input that is cut short or is no code.
struct CodeCase {
  TextControlCode code;
  std::int32_t value;
  std::string bytes;
};

TEST(TextControlCodesTest, EveryCodeHasItsBytes) {
  // Colour 100 is 0 * 4096 + 1 * 64 + 36, so its digits are stored as 0x0E, 0x0F, 0x32. The first
  // digit may pass 63: MoveX 10000 is 156 * 64 + 16, stored as 0xAA, 0x1E. In Backslash the last 1
  // is the code's number, not a closing byte.
  const std::vector<CodeCase> cases{
      {C::Backslash, 0, Bytes({1, 2, 1})},
      {C::Colour, 100, Bytes({1, 6, 2, 0x0E, 0x0F, 0x32, 1})},
      {C::Colour, 9999, Bytes({1, 6, 2, 0x10, 0x2A, 0x1D, 1})},
      {C::FontSize, 24, Bytes({1, 5, 3, 0x0E, 0x26, 1})},
      {C::LineHeight, 640, Bytes({1, 5, 4, 0x18, 0x0E, 1})},
      {C::OutlineOn, 0, Bytes({1, 2, 5})},
      {C::OutlineOff, 0, Bytes({1, 2, 6})},
      {C::Narrow, 117, Bytes({1, 3, 7, 0x75})},
      {C::Bracket, 0, Bytes({1, 2, 9})},
      {C::InstantOff, 0, Bytes({1, 2, 0x0B})},
      {C::TypingSpeed, 65535, Bytes({1, 6, 0x0C, 0x1D, 0x4D, 0x4D, 1})},
      {C::ShortPause, 0, Bytes({1, 2, 0x0E})},
      {C::WaitForKey, 0, Bytes({1, 2, 0x0F})},
      {C::AutoClose, 0, Bytes({1, 2, 0x10})},
      {C::FontFace, 2, Bytes({1, 4, 0x11, 0x10, 1})},
      {C::LineSpacing, 1000, Bytes({1, 4, 0x12, 0x1D, 0x36})},
      {C::AlignLeft, 0, Bytes({1, 2, 0x13})},
      {C::AlignCentre, 0, Bytes({1, 2, 0x14})},
      {C::AlignRight, 0, Bytes({1, 2, 0x15})},
      {C::Icon, 9999, Bytes({1, 5, 0x16, 0x10, 0x2A, 0x1D})},
      {C::Image, 0, Bytes({1, 2, 0x17})},
      {C::MoveX, 10000, Bytes({1, 5, 0x18, 0xAA, 0x1E, 1})},
      {C::MoveY, 5000, Bytes({1, 5, 0x19, 0x5C, 0x16, 1})},
      {C::AntialiasOn, 0, Bytes({1, 2, 0x1A})},
      {C::AntialiasOff, 0, Bytes({1, 2, 0x1B})},
      {C::SetX, 0, Bytes({1, 5, 0x1D, 0x0E, 0x0E, 1})},
      {C::SetY, 64, Bytes({1, 5, 0x1E, 0x0F, 0x0E, 1})},
      {C::IconSecond, 1, Bytes({1, 5, 0x1F, 0x0E, 0x0E, 0x0F})},
      {C::InstantOn, 0, Bytes({1, 2, 0x20})},
      {C::OutlineColour, 0, Bytes({1, 5, 0x21, 0x0E, 0x0E, 0x0E})},
      {C::ImageSecond, 0, Bytes({1, 2, 0x22})},
      {C::OutlineWidth, 5, Bytes({1, 5, 0x23, 0x0E, 0x13, 1})},
      {C::ShadowColour, 10000, Bytes({1, 5, 0x24, 0x10, 0x2A, 0x1E})},
      {C::IconSize, 999, Bytes({1, 5, 0x25, 0x0E, 0x1D, 0x35})},
      {C::LineStartX, 4999, Bytes({1, 5, 0x26, 0x5C, 0x15, 1})},
      {C::FontSizeChange, 5001, Bytes({1, 5, 0x27, 0x5C, 0x17, 1})},
      {C::ShadowOn, 0, Bytes({1, 2, 0x28})},
      {C::ShadowOff, 0, Bytes({1, 2, 0x29})},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const std::string made = MakeControlCode(c.code, c.value);
    EXPECT_EQ(made, c.bytes);
    // The length byte counts every byte after the 0x01.
    EXPECT_EQ(static_cast<std::size_t>(static_cast<std::uint8_t>(made[1])) + 1, made.size());
    EXPECT_EQ(ReadControlCodeParameter(made), c.value);
  }
}

TEST(TextControlCodesTest, NumbersNeverWrittenHaveNoForm) {
  std::vector<int> withForm;
  for (int code = 0; code < 256; ++code) {
    if (ControlCodeFormOf(static_cast<std::uint8_t>(code))) withForm.push_back(code);
  }
  std::vector<int> expected;
  for (int code = 1; code <= 41; ++code) {
    // A new code number has to be taken out of these gaps, or the upper bound raised, for the
    // lists to match.
    if (code != 8 && code != 10 && code != 13 && code != 28) expected.push_back(code);
  }
  EXPECT_EQ(withForm, expected);
}

TEST(TextControlCodesTest, ParametersRoundTripAndNeverLookLikeText) {
  struct FormCase {
    TextControlCode code;
    std::int32_t largest;
  };
  // The limits come from a first digit byte of at most 255: one digit holds 255 - 14 = 241, two
  // hold 241 * 64 + 63 = 15487, three hold 241 * 4096 + 63 * 64 + 63 = 991231.
  for (const FormCase& f : std::vector<FormCase>{{C::Narrow, 255},
                                                 {C::FontFace, 241},
                                                 {C::LineSpacing, 15487},
                                                 {C::Icon, 991231},
                                                 {C::MoveX, 15487},
                                                 {C::Colour, 991231}}) {
    for (std::int32_t v : {0, 1, 63, 64, 4095, 4096, 65535, f.largest}) {
      if (v > f.largest) continue;
      SCOPED_TRACE(testing::Message() << static_cast<int>(f.code) << " " << v);
      const std::string made = MakeControlCode(f.code, v);
      EXPECT_EQ(ReadControlCodeParameter(made), v);
      if (f.code == C::Narrow) continue;  // the escape keeps that byte at 20 or more
      for (std::size_t i = 3; i < made.size(); ++i) {
        if (i + 1 == made.size() && made[i] == '\x01') break;  // the final byte
        // From 14 up a digit cannot be a zero byte, a line feed (10), a carriage return (13) or
        // the 0x01 that opens a code.
        EXPECT_GE(static_cast<std::uint8_t>(made[i]), 14);
      }
    }
    // Values the layout cannot hold are forced into it, never wrapped.
    EXPECT_EQ(ReadControlCodeParameter(MakeControlCode(f.code, f.largest + 1)), f.largest);
    EXPECT_EQ(ReadControlCodeParameter(MakeControlCode(f.code, -5)), 0);
  }
}

TEST(TextControlCodesTest, ReadingACodeCutShortGivesZero) {
  const std::string colour = MakeControlCode(C::Colour, 100);
  // The last digit is at index 5, so these sizes lack at least one digit. With six bytes only the
  // closing 0x01 is gone, and the value can still be read.
  for (std::size_t size = 0; size < 6; ++size) {
    EXPECT_EQ(ReadControlCodeParameter(std::string_view(colour).substr(0, size)), 0) << size;
  }
  EXPECT_EQ(ReadControlCodeParameter(std::string_view(colour).substr(0, 6)), 100);
  // Number 8 has no layout, and "abc" does not open with 0x01.
  EXPECT_EQ(ReadControlCodeParameter(Bytes({1, 2, 8, 0x20})), 0);
  EXPECT_EQ(ReadControlCodeParameter("abc"), 0);
}

}  // namespace
