#include "game/shell/text/text_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/shell/state/text_charset.h"

namespace {

// Sets the game's text code for the test and puts the old one back.
class TextBytesTest : public ::testing::Test {
 protected:
  ~TextBytesTest() override { g_TextCharset = saved_; }
  void UseTextCode(std::int32_t code) { g_TextCharset = code; }

 private:
  std::int32_t saved_ = g_TextCharset;
};

TEST_F(TextBytesTest, LeadBytesAtTheEdgesOfEachRange) {
  struct Case {
    std::uint8_t byte;
    bool shiftJis;  // text codes other than 2-5
    bool wide;      // text codes 2, 3 and 4
  };
  const Case cases[] = {
      {0x00, false, false}, {0x5C, false, false}, {0x7F, false, false}, {0x80, false, false},
      {0x81, true, true},   {0x9F, true, true},   {0xA0, false, true},  {0xDF, false, true},
      {0xE0, true, true},   {0xFC, true, true},   {0xFD, false, true},  {0xFF, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    for (std::int32_t code : {0, 1, 6}) {
      UseTextCode(code);
      EXPECT_EQ(IsTextLeadByte(c.byte), c.shiftJis) << "text code " << code;
    }
    for (std::int32_t code : {2, 3, 4}) {
      UseTextCode(code);
      EXPECT_EQ(IsTextLeadByte(c.byte), c.wide) << "text code " << code;
    }
    // Single-byte and UTF-8 texts have no byte that hides the next one.
    for (std::int32_t code : {5, 100, 105, 109}) {
      UseTextCode(code);
      EXPECT_FALSE(IsTextLeadByte(c.byte)) << "text code " << code;
    }
  }
}

TEST_F(TextBytesTest, UnderUtf8TextCodesTheWalkStepsByWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t step;
  };
  const Case cases[] = {
      {"a\\", 1},
      {"\xC3\xA9\\", 2},
      {"\xE3\x81\x82\\", 3},
      {"\xF0\x9F\x98\x80\\", 4},
      {"\x82\\", 1},      // a byte that only continues a character
      {"\xE3\x81\\", 2},  // cut short by a byte that does not continue it
      {"\xE3\\\x81\x82", 1},
      {"\xE3\x81", 2},  // cut short by the end of the text
  };
  for (std::int32_t code : {100, 101, 109}) {
    UseTextCode(code);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.text));
      EXPECT_EQ(TextStepAt(c.text, 0), c.step) << "text code " << code;
      EXPECT_EQ(FindTextChar(c.text, 0, '\\'), c.text.find('\\')) << "text code " << code;
    }
  }
}

TEST_F(TextBytesTest, ABackslashAfterALeadByteIsItsSecondHalf) {
  UseTextCode(1);
  struct Case {
    std::uint8_t first;
    std::size_t found;  // where the walk finds the backslash
  };
  const Case cases[] = {{0x80, 1}, {0x81, 2}, {0x9F, 2}, {0xA0, 1}, {0xE0, 2}, {0xFC, 2}, {0xFD, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first));
    const std::string text = {static_cast<char>(c.first), '\\', 'x', '\\'};
    EXPECT_EQ(TextStepAt(text, 0), c.found == 2 ? 2u : 1u);
    EXPECT_EQ(FindTextChar(text, 0, '\\'), c.found == 2 ? 3u : 1u);
  }
  // A lead byte at the end of the text steps over that byte only.
  EXPECT_EQ(TextStepAt("a\x81", 1), 1u);
}

TEST_F(TextBytesTest, AControlCodeIsSteppedOverWhole) {
  const std::string code("\x01\x05\x03\x0E\x5C\x01", 6);  // a parameter byte 0x5C
  const std::string text = code + "\\";
  EXPECT_EQ(TextStepAt(text, 0), code.size());
  EXPECT_EQ(FindTextChar(text, 0, '\\'), code.size());
  // A code cut short by the end of the text reaches to the end.
  EXPECT_EQ(TextStepAt(std::string("\x01\x05\x03", 3), 0), 3u);
  EXPECT_EQ(TextStepAt(std::string("\x01", 1), 0), 1u);
}

}  // namespace
