/*
 * Checks that FormatText formats like printf, including the Windows size prefixes I64, I32 and I,
 * and returns the whole result as a string. Most cases pass a fixed format; the last one takes its
 * format from LookupMessage, which depends on the global g_Language.
 */
#include "game/messages/format_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/messages/message_lookup.h"

namespace {

TEST(FormatTextTest, WindowsSizePrefixesFormatAsOnWindows) {
  EXPECT_EQ(FormatText("%I64d", std::int64_t{1234567890123}), "1234567890123");
  EXPECT_EQ(FormatText("%I64d.%I64dms", std::int64_t{-5000000000}, std::int64_t{7}), "-5000000000.7ms");
  // The largest unsigned value would print as -1 if it were read as signed.
  EXPECT_EQ(FormatText("%I64u", UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(FormatText("%I64x/%08I64X", std::uint64_t{0x123456789abc}, std::uint64_t{0xbeef}),
            "123456789abc/0000BEEF");
  EXPECT_EQ(FormatText("[%-6I64d]", std::int64_t{42}), "[42    ]");
  EXPECT_EQ(FormatText("%I32d %I32u", -7, 7u), "-7 7");
  // 2 to the power of 40 does not fit in 32 bits, so a shortened size_t would show.
  EXPECT_EQ(FormatText("%Iu", std::size_t{1} << 40), "1099511627776");
}

TEST(FormatTextTest, StandardConversionsAndLiteralPercentPassUnchanged) {
  EXPECT_EQ(FormatText("%.2f %2d|%5d|%.2i %s", 59.994, 7, 42, 3, "ok"), "59.99  7|   42|03 ok");
  // The blank flag puts a space before 5 but not before -5. "% s" has to print the plain text,
  // since an English catalogue row uses it.
  EXPECT_EQ(FormatText("% d|% d|% s", 5, -5, "text"), " 5|-5|text");
  // "%%" is used up as a pair, so the I64d after it is ordinary text and not a size prefix.
  EXPECT_EQ(FormatText("100%%I64d %lld", 1LL), "100%I64d 1");
  EXPECT_EQ(FormatText("no conversions"), "no conversions");
}

TEST(FormatTextTest, ShiftJisTextAroundConversionsIsKept) {
  EXPECT_EQ(FormatText("描画%d=%I64d 表示", 60, std::int64_t{16}), "描画60=16 表示");
}

TEST(FormatTextTest, OutputIsNotLimitedInLength) {
  const std::string longText(5000, 'x');
  EXPECT_EQ(FormatText("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(FormatTextTest, FormatsTheOverlayRowInEitherLanguage) {
  const char* key = "FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚(%d回) [Ev処理]=%s";
  g_Language = 1;
  EXPECT_EQ(FormatText(LookupMessage(key), 60, std::int64_t{16}, std::int64_t{6}, "NoSkip", 60, 100, 200, 30,
                       400, "0.1ms||"),
            "FPS[Screen60=16.6ms<NoSkip>/Inner60]MouseX100 Y200/Sprite30(Draw400) [Ev time]=0.1ms||");
  g_Language = 0;
  EXPECT_EQ(FormatText(LookupMessage(key), 60, std::int64_t{16}, std::int64_t{6}, "NoSkip", 60, 100, 200, 30,
                       400, "0.1ms||"),
            "FPS[描画60=16.6ms<NoSkip>/内部60]ﾏｳｽX100 Y200/ｽﾌﾟﾗｲﾄ30枚(400回) [Ev処理]=0.1ms||");
  // Puts back the value that selects no language, so that later tests don't inherit this one's
  // choice.
  g_Language = -1;
}

}  // namespace
