/*
 * Converts text between byte code pages and UTF-16 in both directions and checks the results, the
 * sizes and the error codes. ToWide and FromWide wrap the usual pair of calls, one to measure and
 * one to fill, and the round-trip tests are built on them. They pass explicit lengths, so no
 * terminator is counted, and turn a failure into an empty string. Tests of return values, short
 * buffers or flags therefore mostly call the win32 functions directly.
 */
#include "platform/win32/system/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using win32::WCHAR;

// With no buffer the first call returns the number of units needed, and the second writes them. A
// refused conversion needs 0 units and comes back empty, which the row test below uses to spot
// undefined codes.
std::u16string ToWide(win32::UINT codePage, const std::string& bytes, win32::DWORD flags = 0) {
  int needed = win32::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (needed > 0) {
    win32::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), needed);
  }
  return wide;
}

// Both calls get usedDefault, so the caller sees the answer of the last one made.
std::string FromWide(win32::UINT codePage, const std::u16string& wide, win32::BOOL* usedDefault = nullptr) {
  int needed = win32::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  if (needed > 0) {
    win32::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), needed,
                               nullptr, usedDefault);
  }
  return bytes;
}

struct Sample {
  win32::UINT codePage;
  std::string bytes;
  std::u16string wide;
};

TEST(CodePage, ConvertsEachSupportedCodePageBothWays) {
  // In the first sample 0x5C is twice the second byte of a character, in the next a real
  // backslash, so the converter has to follow lead bytes. The UTF-8 sample ends in a four-byte
  // character that becomes two UTF-16 units.
  const Sample samples[] = {
      {932, "\x83\x5C\x95\x5C", u"ソ表"},
      {932, "abc\x5C~", u"abc\\~"},
      {932, "\xB1\xB2", u"ｱｲ"},  // half-width katakana
      {936, "\xC4\xE3\xBA\xC3", u"你好"},
      {949, "\xC7\xD1\xB1\xDB", u"한글"},
      {950, "\xA4\xA4\xA4\xE5", u"中文"},
      {1252, "caf\xE9 \x80", u"café €"},
      {65001, "\xE3\x82\xBD\xF0\x9F\x98\x80", u"ソ\U0001F600"},
      {win32::CP_ACP, "\x82\xA0", u"あ"},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.codePage);
    EXPECT_EQ(ToWide(sample.codePage, sample.bytes), sample.wide);
    EXPECT_EQ(FromWide(sample.codePage, sample.wide), sample.bytes);
  }
}

TEST(CodePage, Cp932RoundTripsTheNecAndIbmExtensionRows) {
  // Every defined character of NEC row 13 (87 40-9C) and of the IBM
  // extension rows (FA 40 - FC 4B) comes back as the bytes it came from,
  // except the few that Windows also writes back in their JIS X 0208 or
  // IBM spelling.
  int checked = 0;
  for (int lead : {0x87, 0xFA, 0xFB, 0xFC}) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // 0x7F is not a valid second byte in CP932.
      if (trail == 0x7F) continue;
      if (lead == 0xFC && trail > 0x4B) break;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      // The flag makes an undefined pair fail and come back empty. Without it a replacement
      // character would return and holes would be counted as characters.
      std::u16string wide = ToWide(932, bytes, win32::MB_ERR_INVALID_CHARS);
      if (wide.empty()) continue;  // a hole in the row
      ASSERT_EQ(wide.size(), 1u) << std::hex << lead << ' ' << trail;
      std::string back = FromWide(932, wide);
      // Characters are compared rather than bytes, because a character with two codes may return
      // as the other one.
      std::u16string again = ToWide(932, back);
      EXPECT_EQ(again, wide) << std::hex << lead << ' ' << trail;
      ++checked;
    }
  }
  // Keeps the loop from passing emptily if nearly every pair were taken for a hole.
  EXPECT_GT(checked, 450);
  EXPECT_EQ(FromWide(932, ToWide(932, "\x87\x40")), "\x87\x40");  // ①
  EXPECT_EQ(FromWide(932, ToWide(932, "\x87\x54")), "\x87\x54");  // Ⅰ
  EXPECT_EQ(FromWide(932, ToWide(932, "\xFA\x40")), "\xFA\x40");  // ⅰ
  EXPECT_EQ(FromWide(932, ToWide(932, "\xFB\xFC")), "\xFB\xFC");  // 髙
  // The NEC-selected IBM rows map to the IBM spelling, as on Windows.
  EXPECT_EQ(FromWide(932, ToWide(932, "\xED\x40")), "\xFA\x5C");
}

TEST(CodePage, TerminatedInputCountsTheTerminator) {
  WCHAR wide[8]{};
  // A length of -1 reads up to and including the zero: two characters and the terminator make 3
  // units. The way back needs 2 + 1 + 1 = 4 bytes.
  EXPECT_EQ(win32::MultiByteToWideChar(932, 0, "\x82\xA0z", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"あz");
  char bytes[8]{};
  EXPECT_EQ(win32::WideCharToMultiByte(932, 0, u"あz", -1, bytes, 8, nullptr, nullptr), 4);
  EXPECT_STREQ(bytes, "\x82\xA0z");
}

TEST(CodePage, ShortBufferFailsWithInsufficientBuffer) {
  WCHAR wide[1]{};
  // Three units do not fit in one, and the result is 0, not the number that did fit.
  EXPECT_EQ(win32::MultiByteToWideChar(932, 0, "abc", 3, wide, 1), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
  char bytes[1]{};
  EXPECT_EQ(win32::WideCharToMultiByte(932, 0, u"abc", 3, bytes, 1, nullptr, nullptr), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, UndefinedBytesAreReplacedOrRefused) {
  // A lead byte with nothing after it.
  EXPECT_EQ(ToWide(932, "a\x82"), u"a\u30FB");
  // Only the size is asked for, yet the invalid byte is already refused.
  EXPECT_EQ(win32::MultiByteToWideChar(932, win32::MB_ERR_INVALID_CHARS, "a\x82", 2, nullptr, 0), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_NO_UNICODE_TRANSLATION);
  // The literal is split because a hex escape would take in the following a as another digit. Just
  // the bad byte is replaced, and the a survives.
  EXPECT_EQ(ToWide(65001, "\xFF" "a"), u"\uFFFDa");
  // Bytes that Windows defines although iconv's tables do not.
  EXPECT_EQ(ToWide(932, "\x80\xA0\xFD"), u"\u0080\uF8F0\uF8F1");
  EXPECT_EQ(FromWide(932, u"\u0080\uF8F0\uF8F1"), "\x80\xA0\xFD");
  EXPECT_EQ(ToWide(1252, "\x81\x8D"), u"\u0081\u008D");
}

TEST(CodePage, CharactersTheCodePageLacksBecomeTheDefaultCharacter) {
  win32::BOOL usedDefault = win32::FALSE;
  // CP932 has no Hangul. The flag starts as FALSE, so TRUE shows that the call set it.
  EXPECT_EQ(FromWide(932, u"a\uD55Cb", &usedDefault), "a?b");
  EXPECT_EQ(usedDefault, win32::TRUE);

  char bytes[8]{};
  // The two units are a surrogate pair for one character, so a single default character is
  // written, not two.
  EXPECT_EQ(win32::WideCharToMultiByte(1252, 0, u"\U0001F600", 2, bytes, 8, "*", nullptr), 1);
  EXPECT_EQ(bytes[0], '*');
  // An unpaired surrogate in UTF-8 output is replaced, or refused on request.
  EXPECT_EQ(FromWide(65001, std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
  // The array has no terminator, so its length of 1 must be passed.
  const char16_t lone[] = {0xD800};
  EXPECT_EQ(win32::WideCharToMultiByte(65001, win32::WC_ERR_INVALID_CHARS, lone, 1, bytes, 8, nullptr, nullptr), 0);
}

TEST(CodePage, UnknownCodePagesAndBadArgumentsAreRefused) {
  // 437 is a real code page, but not one supported here.
  EXPECT_FALSE(win32::IsValidCodePage(437));
  EXPECT_TRUE(win32::IsValidCodePage(932));
  EXPECT_EQ(win32::GetACP(), 932u);
  EXPECT_EQ(win32::MultiByteToWideChar(437, 0, "a", 1, nullptr, 0), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
  // A length of zero is an error, unlike -1, which asks for the terminator to be found.
  EXPECT_EQ(win32::MultiByteToWideChar(932, 0, "a", 0, nullptr, 0), 0);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
}

}  // namespace
