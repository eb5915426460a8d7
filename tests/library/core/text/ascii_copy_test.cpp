/*
 * Checks the two copies between bytes and 16-bit units, which also report whether the text was
 * pure ASCII. Random ASCII text is copied at each length and start offset and compared unit by
 * unit. Then one element at a time is replaced by a non-ASCII value, which has to turn the result
 * false wherever it stands.
 */
#include "library/core/text/RzAsciiCopy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using RuZiv::AsciiCopy_Narrow;
using RuZiv::AsciiCopy_Widen;

// 40 bytes are five 8-byte words, so there are lengths with whole words and each possible
// remainder.
constexpr std::size_t kLongest = 40;
// Larger than any widened byte, so a stray write of copied text would show.
constexpr char16_t kUntouched = 0xABCD;

std::string AsciiText(std::size_t length, std::mt19937& random) {
  // Zero is left out, so the texts hold no terminator inside.
  std::uniform_int_distribution<int> unit(1, 0x7F);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(unit(random));
  return text;
}

// Every length up to a few words, starting at every offset within a word:
// each unit lands where a plain loop puts it, nothing past the count is
// written, and ASCII is told from anything else wherever that stands.
TEST(AsciiCopyTest, WidenCopiesEachByteAndFindsAnyNonAsciiByte) {
  std::mt19937 random(7);
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      std::string text = std::string(offset, 'z') + AsciiText(length, random);
      // The extra element at the end is the guard checked after the copy.
      std::vector<char16_t> out(length + 1, kUntouched);
      ASSERT_TRUE(AsciiCopy_Widen(text.data() + offset, length, out.data())) << length;
      for (std::size_t i = 0; i < length; ++i)
        ASSERT_EQ(out[i], static_cast<char16_t>(static_cast<unsigned char>(text[offset + i]))) << length;
      EXPECT_EQ(out[length], kUntouched);
      for (std::size_t at = 0; at < length; ++at) {
        // 0x80 is the lowest byte with the top bit set and 0xFF the highest.
        for (const unsigned char byte : {0x80, 0x95, 0xFF}) {
          std::string other = text;
          other[offset + at] = static_cast<char>(byte);
          // Just the result is checked; what the output holds after a refusal is left open.
          EXPECT_FALSE(AsciiCopy_Widen(other.data() + offset, length, out.data())) << length << " at " << at;
        }
      }
    }
  }
}

TEST(AsciiCopyTest, NarrowCopiesEachUnitAndFindsAnyNonAsciiUnit) {
  std::mt19937 random(11);
  // Four units of 2 bytes make up one 8-byte word, so four offsets cover it.
  for (std::size_t offset = 0; offset < 4; ++offset) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      const std::string ascii = AsciiText(length, random);
      std::u16string text(offset, u'z');
      for (const char c : ascii) text += static_cast<char16_t>(c);
      std::vector<char> out(length + 1, '#');
      ASSERT_TRUE(AsciiCopy_Narrow(text.data() + offset, length, out.data())) << length;
      EXPECT_EQ(std::string(out.data(), length), ascii);
      EXPECT_EQ(out[length], '#');
      for (std::size_t at = 0; at < length; ++at) {
        // 0x100, 0x3042 and 0xD800 have low bytes 0x00, 0x42 and 0x00, which look like ASCII; a
        // check of the low byte alone would let them pass.
        for (const char16_t unit : {0x80, 0xFF, 0x100, 0x3042, 0xD800, 0xFF80}) {
          std::u16string other = text;
          other[offset + at] = unit;
          EXPECT_FALSE(AsciiCopy_Narrow(other.data() + offset, length, out.data())) << length << " at " << at;
        }
      }
    }
  }
}

}  // namespace
