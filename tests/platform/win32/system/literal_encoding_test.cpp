// The game's texts are Shift-JIS bytes, and the project's narrow literals
// must be stored that way too, including characters whose second byte is a
// backslash, which a careless conversion breaks.

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LiteralEncoding, NarrowLiteralsAreStoredAsCp932) {
  const std::string text = "ソ表";
  EXPECT_EQ(text, std::string("\x83\x5C\x95\x5C"));
}

TEST(LiteralEncoding, WideAndUtf8LiteralsKeepTheirOwnEncodings) {
  EXPECT_EQ(std::u16string(u"ソ"), std::u16string(1, char16_t{0x30BD}));
  // (Compared as plain bytes: the installed GoogleTest cannot print u8 strings.)
  const std::string utf8(reinterpret_cast<const char*>(u8"ソ"));
  EXPECT_EQ(utf8, std::string("\xE3\x82\xBD"));
}

}  // namespace
