// Finding the escapes of a text: tokens and positions, double-byte
// characters, control codes and the end of the text.

#include "game/data/text/text_escape_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/text/text_control_codes.h"
#include "game/shell/state/text_charset.h"

namespace {

using Found = std::vector<std::pair<std::int32_t, std::size_t>>;

Found Scan(std::string_view text, bool valuesOnly = false) {
  const TextEscapeList list = ScanTextEscapes(text, valuesOnly);
  EXPECT_EQ(list.tokens.size(), list.positions.size());
  Found found;
  for (std::size_t k = 0; k < list.tokens.size(); ++k) found.emplace_back(list.tokens[k], list.positions[k]);
  return found;
}

class TextEscapeScanTest : public ::testing::Test {
 protected:
  ~TextEscapeScanTest() override { g_TextCharset = 1; }
};

struct ScanCase {
  std::string text;
  bool valuesOnly;
  Found found;
};

TEST_F(TextEscapeScanTest, FindsTokensAndPositions) {
  const std::vector<ScanCase> cases{
      {"a\\v[1]b", false, {{10, 1}}},
      {"\\v[\\v[3]]", false, {{10, 0}, {10, 3}}},
      {"\\v5[2]\\v0[2]", false, {{15, 0}}},
      {"\\\\", false, {{1, 0}}},
      {"\\\\\\\\", false, {{1, 0}, {1, 2}}},
      {"\\\\v[1]", false, {{1, 0}}},  // the second backslash is taken by the first
      {"\\\\v[1]", true, {}},
      {"\\n\\", false, {{2, 0}, {2, 2}}},
      {"\\a\\ax[1]\\A\\A+", false, {{135, 2}, {132, 10}}},
      {"<L><C><R><X><L", false, {{123, 0}, {124, 3}, {125, 6}}},
      {"a\r\nb", false, {{100, 1}}},
      {"a\r\nb", true, {}},
      {"\\c[3]\\v[1]<C>\\udb[1]\\pic[2]", true, {{10, 5}, {50, 13}}},
      {"\\<L>", false, {{113, 0}}},  // the "<" belongs to the escape
      {"\\img[\\imgS[\\i[\\iS[\\isize[", false, {{127, 0}, {142, 5}, {126, 11}, {137, 14}, {145, 18}}},
      {"\\s[\\self[\\sys[\\sysS[\\sdb[\\sp[\\space[\\sh+\\sh-",
       false,
       {{20, 0}, {30, 3}, {40, 9}, {41, 14}, {52, 20}, {114, 25}, {122, 29}, {148, 36}, {149, 40}}},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(Scan(c.text, c.valuesOnly), c.found) << c.text;
}

TEST_F(TextEscapeScanTest, EveryFormIsFoundByItsPatternAlone) {
  for (const TextEscapeForm& form : TextEscapeForms()) {
    const std::string text = "x\\" + std::string(form.pattern) + "7]";
    EXPECT_EQ(Scan(text), (Found{{form.token, 1}})) << text;
    const Found valuesOnly = form.isValue ? Found{{form.token, 1}} : Found{};
    EXPECT_EQ(Scan(text, true), valuesOnly) << text;
  }
}

TEST_F(TextEscapeScanTest, ABackslashBeforeACharacterThatStartsNoEscapeStandsAlone) {
  const std::string starts = "!-.<>AEN\\^abcfimprsuvw";
  for (int c = 0x20; c < 0x7F; ++c) {
    const std::string text = std::string("\\") + static_cast<char>(c);
    const bool alone = starts.find(static_cast<char>(c)) == std::string::npos;
    const Found found = Scan(text);
    if (alone) {
      EXPECT_EQ(found, (Found{{2, 0}})) << text;
    } else {
      EXPECT_TRUE(found.empty() || found[0].first != 2) << text;
    }
  }
}

TEST_F(TextEscapeScanTest, ATrailByteIsNeverABackslash) {
  // "ソ" is 83 5C: its trail byte is the backslash byte.
  EXPECT_EQ(Scan("ソv[1]"), Found{});
  EXPECT_EQ(Scan("ソ\\v[1]"), (Found{{10, 2}}));
  EXPECT_EQ(Scan("表\\\\ソ\\"), (Found{{1, 2}, {2, 6}}));
  // Single-byte text: every byte stands for itself.
  g_TextCharset = 5;
  EXPECT_EQ(Scan("ソv[1]"), (Found{{10, 1}}));
  // Text codes 2-4 take every byte from 0x81 up as a lead byte.
  g_TextCharset = 2;
  EXPECT_EQ(Scan("\xA0\\v[1]"), Found{});
  g_TextCharset = 1;
  EXPECT_EQ(Scan("\xA0\\v[1]"), (Found{{10, 1}}));
}

TEST_F(TextEscapeScanTest, ControlCodesAreSteppedOverWhole) {
  // This move code holds the byte 0x5C (a backslash) as its first digit.
  const std::string move = MakeControlCode(TextControlCode::MoveX, 78 * 64);
  ASSERT_EQ(move[3], '\\');
  EXPECT_EQ(Scan(move + "\\v[1]"), (Found{{10, 6}}));
  EXPECT_EQ(Scan(MakeControlCode(TextControlCode::Backslash) + "<L>"), (Found{{123, 3}}));
  // A length byte of 0x80 or more still moves the walk on.
  EXPECT_EQ(Scan(std::string("\x01\x80") + "\\v[1]"), Found{});
  EXPECT_EQ(Scan(std::string("\x01\x03") + "ab\\v[1]"), (Found{{10, 4}}));
}

TEST_F(TextEscapeScanTest, TheEndOfTheTextEndsEveryPattern) {
  const std::vector<ScanCase> cases{
      {"\\v", false, {}},          {"\\v[", false, {{10, 0}}}, {"\\cse", false, {}}, {"<R", false, {}},
      {"\\A", false, {}},          {"\x83", false, {}},        {"a\x83", false, {}}, {"\x01", false, {}},
      {"\x01\x05\x03", false, {}}, {"\\", false, {{2, 0}}},    {"", false, {}},
  };
  for (const ScanCase& c : cases) {
    // Copied to a buffer of exactly its size, so that a read past the end is caught.
    const std::vector<char> exact(c.text.begin(), c.text.end());
    EXPECT_EQ(Scan(std::string_view(exact.data(), exact.size())), c.found) << c.text;
  }
}

}  // namespace
