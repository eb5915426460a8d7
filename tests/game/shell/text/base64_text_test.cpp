/*
 * Checks a Base64 encoder and decoder against fixed pairs, a round trip over all byte values, and
 * malformed texts. Decoding gives an optional string, so an empty result and a refusal stay
 * distinct: line breaks alone decode to "", while "@@@@" gives nullopt.
 */
#include "game/shell/text/base64_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The test vectors of RFC 4648, section 10.
struct Vector {
  const char* bytes;
  const char* text;
};
constexpr Vector kVectors[] = {{"", ""},
                               {"f", "Zg=="},
                               {"fo", "Zm8="},
                               {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="},
                               {"fooba", "Zm9vYmE="},
                               {"foobar", "Zm9vYmFy"}};

TEST(Base64TextTest, EncodesAndDecodesTheStandardVectors) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(Base64Encode(v.bytes), v.text) << v.bytes;
    EXPECT_EQ(Base64Decode(v.text), std::optional<std::string>(v.bytes)) << v.text;
  }
}

TEST(Base64TextTest, EveryByteValueSurvivesTheRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
  // The bits 11111011 11111111 split into 111110, 111111 and 111100, or 62, 63 and 60: "+", "/"
  // and "8", with one "=" to fill the group of four.
  EXPECT_EQ(Base64Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64TextTest, LineBreaksAndMissingPaddingAreRead) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\r\n"), "foobar");
  EXPECT_EQ(Base64Decode(" Zm9v\tYg "), "foob");
  EXPECT_EQ(Base64Decode("Zm8"), "fo");
  EXPECT_EQ(Base64Decode("\r\n"), "");
}

TEST(Base64TextTest, TextsThatAreNotBase64GiveNothing) {
  // A single character left over, as in "Z" or "Zm9vY", holds 6 bits, too few for a byte.
  for (const char* text : {"Z", "Zm9vY", "Zg=a", "Zm9v=", "Zg===", "Zg=", "@@@@", "Zm9v-_", "Zg==Zg=="}) {
    EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
  }
}

}  // namespace
