#include "game/shell/errors/debug_log_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The debug log's stand-in for a backslash.
const std::string kBackslashCode = "\x01\x02\x01";

TEST(DebugLogTextTest, TheViewShowsTheLastTwoThousandBytesCutByBytes) {
  // 5000 bytes of numbered lines, ending in a double-byte character so that
  // the cut can be placed inside one.
  std::string log;
  for (int line = 0; log.size() < 4998; ++line) log += std::to_string(line % 10) + "\r\n";
  log.resize(4998);
  log += "あ";
  ASSERT_EQ(log.size(), 5000u);
  EXPECT_EQ(DebugLogViewText(log), log.substr(3000));

  // A cut one byte into a double-byte character keeps its trail byte.
  const std::string split = std::string(1999, 'x');
  const std::string withLead = "あ" + split;  // 2001 bytes
  EXPECT_EQ(DebugLogViewText(withLead), withLead.substr(1));
  EXPECT_EQ(DebugLogViewText(withLead).substr(0, 1), std::string(1, "あ"[1]));

  EXPECT_EQ(DebugLogViewText("short\r\n"), "short\r\n");
  EXPECT_EQ(DebugLogViewText(""), "");
}

TEST(DebugLogTextTest, TheViewTurnsBackslashCodesIntoBackslashes) {
  EXPECT_EQ(DebugLogViewText("a" + kBackslashCode + "n" + kBackslashCode), "a\\n\\");
  // The codes are turned back after the cut: a code at the start of the
  // tail still becomes one backslash.
  const std::string log = std::string(100, 'y') + kBackslashCode + std::string(1997, 'z');
  EXPECT_EQ(DebugLogViewText(log), "\\" + std::string(1997, 'z'));
}

TEST(DebugLogTextTest, TheSavedTextHasOneLineFeedPerLineEnd) {
  struct Case {
    std::string log;
    std::string saved;
  };
  const Case cases[] = {
      {"a\r\nb\nc", "a\nb\nc"},
      {"a\r\r\nb", "a\nb"},  // CRs a replacement brings before the line feed go too
      {"\r\n\r\n", "\n\n"},
      {"a\rb\r", "a\rb\r"},  // CRs not before a line feed stay
      {"x" + kBackslashCode + "y\r\n", "x\\y\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DebugLogFileText(c.log), c.saved) << c.log.size();
}

TEST(DebugLogTextTest, TheWindowStandsBesideTheGameWindowButInsideTheMonitor) {
  const win32::RECT monitor{0, 0, 1920, 1080};
  EXPECT_EQ(DebugWindowLeft(win32::RECT{100, 50, 740, 530}, monitor), 742);
  EXPECT_EQ(DebugWindowLeft(win32::RECT{1280, 50, 1920, 530}, monitor), 1720);
  EXPECT_EQ(DebugWindowLeft(win32::RECT{1000, 50, 1718, 530}, monitor), 1720);
  EXPECT_EQ(DebugWindowLeft(win32::RECT{1000, 50, 1719, 530}, monitor), 1720);
  // A second monitor to the right.
  EXPECT_EQ(DebugWindowLeft(win32::RECT{2500, 0, 3700, 900}, win32::RECT{1920, 0, 3840, 1080}), 3640);
}

}  // namespace
