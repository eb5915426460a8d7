// The control codes as the text renderer reads them: their bytes against
// the writer of the escape expansion, the bytes that count toward typing,
// and the short and key waits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "game/pictures/text/text_code_parameters.h"
#include "tests/game/pictures/text/text_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using text_test::TextTest;

// Zero stands for the forms in which the round trip below finds no digits to decode, RawByte among
// them: its one byte is compared separately.
std::int32_t DigitCount(ControlCodeForm form) {
  switch (form) {
    case ControlCodeForm::OneDigitFinal:
      return 1;
    case ControlCodeForm::TwoDigits:
    case ControlCodeForm::TwoDigitsFinal:
      return 2;
    case ControlCodeForm::ThreeDigits:
    case ControlCodeForm::ThreeDigitsFinal:
      return 3;
    default:
      return 0;
  }
}

// Every written code, encoded by the escape expansion's writer, is stepped
// over by the renderer exactly (codes whose text follows them read it as
// characters) and decodes to the value written.
TEST(TextControlCodeBytes, EveryWrittenCodeRoundTrips) {
  for (std::int32_t code = 1; code <= 41; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const auto form = ControlCodeFormOf(static_cast<std::uint8_t>(code));
    // A code without a form has no writer, so only its parameter count is checked. With a count of
    // 0 the renderer steps over just the three leading bytes.
    if (!form) {
      // 28 is never written but read like 29.
      EXPECT_EQ(ControlParameterBytes(code), code == 28 ? ControlParameterBytes(29) : 0);
      continue;
    }
    const std::int32_t digits = DigitCount(*form);
    // Digits are base 64, so two of them reach 64 * 64 - 1 = 4095. Three could hold more, but the
    // values tried stop at the 16-bit limit. With no digits only 0 is written.
    const std::int32_t largest = digits == 0 ? 0 : digits == 1 ? 9 : digits == 2 ? 4095 : 65535;
    // 63 and 64 lie on either side of the carry: 63 fits in the last digit, while 64 needs a 1 in
    // the digit before it.
    for (const std::int32_t value : {0, 1, 63, 64, largest}) {
      if (value > largest) continue;
      const std::int32_t written = *form == ControlCodeForm::RawByte ? value % 256 : value;
      const std::string bytes = MakeControlCode(static_cast<TextControlCode>(code), written);
      // The second byte holds the code's whole length less one. A code of two digits and a closing
      // byte is six bytes long and stores 5.
      ASSERT_EQ(static_cast<std::uint8_t>(bytes[1]) + 1, static_cast<int>(bytes.size()));
      EXPECT_EQ(static_cast<int>(bytes.size()), 3 + ControlParameterBytes(code));
      if (*form == ControlCodeForm::RawByte) {
        EXPECT_EQ(ControlByteAt(bytes, 3) - kControlRawByteBias, written - kControlRawByteBias);
      } else if (digits != 0) {
        EXPECT_EQ(ControlDigits(bytes, 3, digits), written);
      }
    }
  }
}

TEST(TextControlCodeBytes, CodeCutShortReadsZerosNotPastTheText) {
  // The length byte announces seven bytes but only four are there, so two of the three digits are
  // missing.
  const std::string cut = "\x01\x06\x02\x0E";
  EXPECT_EQ(ControlByteAt(cut, 4), 0);
  EXPECT_EQ(ControlByteAt(cut, -1), 0);
  // Each digit is stored with 14 added. The one present gives 0 and each missing one 0 - 14, so
  // the result is -14 * 64 - 14 = -910. A caller can therefore get a negative value from a cut
  // code.
  EXPECT_EQ(ControlDigits(cut, 3, 3), (0 * 64 + (0 - 14)) * 64 + (0 - 14));
}

// gtest does not let TEST and TEST_F share a suite name, so the tests that render have a fixture
// and a name apart from the byte tests.
class TextControlCodeTest : public TextTest {};

// Icon digits and image names are typed like characters; the ruby's base
// text is typed, so the group gives its base bytes back.
TEST_F(TextControlCodeTest, SkippedBytesOfIconImageAndRuby) {
  // The ruby case comes to -2, so skippedBytes has to stay signed.
  const struct {
    const char* name;
    std::string text;
    std::int32_t skipped;
  } cases[] = {
      {"colour", MakeControlCode(TextControlCode::Colour, 1) + "A", 7},
      {"icon", MakeControlCode(TextControlCode::Icon, 5) + "A", 3},
      {"image", MakeControlCode(TextControlCode::Image) + "none.png]A", 3},
      {"ruby", MakeControlCode(TextControlCode::Bracket) + "漢字,かんじ]A", 3 - 5},
      {"unwritten code 8", std::string("\x01\x02\x08", 3) + "A", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock block = Block(c.text);
    // Progress far beyond the text's length lets one render read to the end, which the readPos
    // check confirms.
    block.typingProgress = 1000000.0;
    RenderText(block, true, 1.0, 1.0, 0.0);
    EXPECT_EQ(block.skippedBytes, c.skipped);
    EXPECT_EQ(block.readPos, static_cast<std::int32_t>(c.text.size()));
  }
}

TEST_F(TextControlCodeTest, ShortWaitHoldsSixteenFramesAndFiresOnce) {
  // This font must give the same letter widths as the one the block draws with, since the expected
  // pen positions are sums of these measurements.
  const std::int32_t handle = RuZiv::CreateFontToHandle(text_test::kFace, 24, 5, 0, 1, 0, 0, -1);
  const int widthA = RuZiv::Font_MeasureString("A", 1, handle, 0);
  const int widthB = RuZiv::Font_MeasureString("B", 1, handle, 0);
  TextBlock block = Block("A" + MakeControlCode(TextControlCode::ShortPause) + "B");
  block.typingProgress = 1000000.0;
  RenderText(block, true, 1.0, 1.0, 0.0);
  // The wait stops the render before B although the typing progress would allow it.
  EXPECT_EQ(block.waitFrames, 16);
  EXPECT_EQ(block.penX, widthA);
  // Each call takes one frame off the wait: 16 - 15 leaves 1, and the next call ends it.
  for (int frame = 0; frame < 15; ++frame) AdvanceTyping(block);
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.penX, widthA) << "one frame of the wait is left";
  AdvanceTyping(block);
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.penX, widthA + widthB);
  EXPECT_EQ(block.waitFrames, 0) << "the wait does not fire again";
}

TEST_F(TextControlCodeTest, KeyWaitHoldsUntilClearedAndIsIgnoredInChoices) {
  const std::int32_t handle = RuZiv::CreateFontToHandle(text_test::kFace, 24, 5, 0, 1, 0, 0, -1);
  const int widthA = RuZiv::Font_MeasureString("A", 1, handle, 0);
  const int widthB = RuZiv::Font_MeasureString("B", 1, handle, 0);
  const std::string text = "A" + MakeControlCode(TextControlCode::WaitForKey) + "B";
  TextBlock block = Block(text);
  block.typingProgress = 1000000.0;
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.waitingForKey, 1);
  EXPECT_EQ(block.penX, widthA);
  // Rendering again does not release the wait; only clearing waitingForKey does.
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.penX, widthA);
  block.waitingForKey = 0;
  RenderText(block, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(block.penX, widthA + widthB);
  EXPECT_EQ(block.waitingForKey, 0) << "the key wait does not fire again";

  // Built by hand so that choiceMode is set before the text's first pass.
  TextBlock choice(0, 0);
  choice.choiceMode = 1;
  choice.coloursStale = 0;
  choice.colourTable = {0xFFFFFF};
  choice.requestedText = text;
  RenderText(choice, false, 1.0, 1.0, 0.0);
  choice.typingProgress = 1000000.0;
  RenderText(choice, true, 1.0, 1.0, 0.0);
  EXPECT_EQ(choice.waitingForKey, 0);
  EXPECT_EQ(choice.penX, widthA + widthB);
}

// An outline width is held to the outline's range, also when its digits lie
// below the digit base (no escape writes that): such a text draws as one
// without outline, and nothing is reported.
TEST_F(TextControlCodeTest, OutlineWidthHeldToItsRange) {
  // Created before the first render so that the check at the end covers each case.
  game_test_support::ReportRecorder reports;
  TextBlock plain = Block("A");
  plain.typingProgress = 1000000.0;
  RenderText(plain, true, 1.0, 1.0, 0.0);
  const std::vector<std::uint32_t> unoutlined = Pixels();
  ClearScreen();
  // Without this, two blank screens would compare as equal below.
  ASSERT_GT(CountNonZero(unoutlined), 0);
  // The first bytes give -1 * 64 + 0 = -64 and the second 0 * 64 - 1 = -1; both are raised to 0.
  // The last case is lowered from 12 to the maximum.
  const struct {
    const char* name;
    std::string code;
    std::int32_t edgeSize;
  } cases[] = {
      {"first digit below its base", std::string("\x01\x05\x23\x0D\x0E\x01", 6), 0},
      {"second digit below its base", std::string("\x01\x05\x23\x0E\x0D\x01", 6), 0},
      {"wider than the widest", MakeControlCode(TextControlCode::OutlineWidth, 12), kMaxEdgeSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock block = Block(c.code + "A");
    block.typingProgress = 1000000.0;
    RenderText(block, true, 1.0, 1.0, 0.0);
    EXPECT_EQ(block.edgeSize, c.edgeSize);
    if (c.edgeSize == 0) {
      EXPECT_EQ(Pixels(), unoutlined);
    }
    // The next case is compared with a whole screen, so nothing of this one may remain.
    ClearScreen();
  }
  EXPECT_TRUE(reports.reports().empty());
}

TEST_F(TextControlCodeTest, ColourBeyondTheTableTakesTheLastColour) {
  TextBlock block = Block(MakeControlCode(TextControlCode::Colour, 9) + "A");
  block.typingProgress = 1000000.0;
  RenderText(block, true, 1.0, 1.0, 0.0);
  // Index 9 is held to 3, the last entry of the colour table the block is given; a table of
  // another length would change this number.
  EXPECT_EQ(block.colourIndex, 3);
}

}  // namespace
