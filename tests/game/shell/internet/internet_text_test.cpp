/*
 * Checks the internet feature's text helpers: URL encoding, the test for web addresses and the
 * CP932 conversion against literal bytes, and Base64 against the output of the base64 command.
 * That last test runs the command through popen on a file in a temporary folder, so it needs a
 * POSIX shell and coreutils.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/shell/text/base64_text.h"
#include "game/shell/text/internet_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(InternetTextTest, UrlEncodeKeepsTheSafeCharacters) {
  EXPECT_EQ(UrlEncode("a b/c"), "a+b%2Fc");
  EXPECT_EQ(UrlEncode("x=1 2"), "x=1+2");
  EXPECT_EQ(UrlEncode("\x82\xA0"), "%82%A0");
  EXPECT_EQ(UrlEncode("*.-_&=AZaz09~"), "*.-_&=AZaz09%7E");
  // The length has to be given: built from the bare literal, the string would end at its NUL and
  // be empty.
  EXPECT_EQ(UrlEncode(std::string("\0", 1)), "%00");
}

TEST(InternetTextTest, OnlyHttpAndHttpsAreWebAddresses) {
  for (const char* url : {"http://a", "https://a/b?c", "HTTPS://A"}) EXPECT_TRUE(IsWebAddress(url)) << url;
  for (const char* url : {"", "http://", "https://", "http:/a", "file:///etc/passwd", "ftp://a", " http://a",
                          "calc.exe", "javascript:alert(1)"})
    EXPECT_FALSE(IsWebAddress(url)) << url;
}

TEST(InternetTextTest, CodePageRoundTrip) {
  // "あい" in CP932 and in UTF-8.
  EXPECT_EQ(AnsiToUtf8("\x82\xA0\x82\xA2"), "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_EQ(Utf8ToAnsi("\xE3\x81\x82\xE3\x81\x84"), "\x82\xA0\x82\xA2");
}

// The Base64 of the internet feature against coreutils' base64.
TEST(InternetTextTest, Base64MatchesCoreutils) {
  test_support::TempDir folder;
  std::string bytes;
  // As 37 is odd, the first 256 steps give 256 different bytes, so the 300 byte sample holds every
  // byte value.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  // Lengths 0 to 4 meet each remainder modulo 3, and so both forms of padding as well as none.
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 57u, 300u}) {
    const std::string sample = bytes.substr(0, length);
    folder.WriteFile("in.bin", sample);
    // Without -w 0 the command breaks its lines at 76 characters, which the 400 characters for 300
    // bytes would exceed.
    const std::string command = "base64 -w 0 '" + (folder / "in.bin") + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string expected;
    for (int c; (c = std::fgetc(pipe)) != EOF;) expected += static_cast<char>(c);
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(Base64Encode(sample), expected) << length;
    EXPECT_EQ(Base64Decode(expected).value_or(""), sample) << length;
  }
}

}  // namespace
