/*
 * Checks how a text becomes a seven-byte key and how that key is XORed over data. KeyOf derives a
 * key from a whole text, and the derivation tests mostly compare such keys with each other. The
 * XOR tests use keys written out by hand, so a fault in the derivation cannot hide one in the XOR.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Key.h"

namespace {

using RuZiv::RzaKey;

std::vector<std::uint8_t> KeyOf(const std::string& text) {
  RzaKey key;
  RuZiv::RzaKey_Derive(text.size(), text.c_str(), &key);
  return {key.bytes, key.bytes + RuZiv::kRzaKeySize};
}

TEST(RzArchiveKey, Crc32IsTheCommonCrc) {
  // The usual check input for CRC-32: this one value depends on the polynomial, the bit order and
  // the final inversion together.
  EXPECT_EQ(RuZiv::Crc32_Compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(RuZiv::Crc32_Compute("", 0), 0u);
}

// Expected bytes: CRC-32 of the even-position and odd-position bytes.
TEST(RzArchiveKey, DerivesFromEvenAndOddBytes) {
  EXPECT_THAT(KeyOf("QPVNKWTM"), testing::ElementsAre(0xFA, 0xE6, 0x4F, 0x45, 0xCA, 0x86, 0xDA));
  // "abcd" splits into "ac" and "bd". Two CRCs give eight bytes and the key holds seven, so one of
  // them goes unused.
  EXPECT_THAT(KeyOf("abcd"), testing::ElementsAre(0xFB, 0x78, 0x84, 0xE9, 0x9B, 0xBE, 0xCD));
}

TEST(RzArchiveKey, ShortTextsArePaddedWithTheDefaultText) {
  const std::string defaults = RuZiv::kArchiveDefaultKeyText;
  EXPECT_EQ(defaults, "QPVNKWTM");
  EXPECT_EQ(KeyOf(""), KeyOf(defaults));
  // Three bytes are still padded, while the four bytes of "abcd" below are taken as they are.
  EXPECT_EQ(KeyOf("abc"), KeyOf("abc" + defaults));
  EXPECT_NE(KeyOf("abcd"), KeyOf("abcd" + defaults));
}

TEST(RzArchiveKey, LengthZeroMeasuresUpToTheTerminator) {
  RzaKey measured, given, empty;
  RuZiv::RzaKey_Derive(0, "secret key", &measured);
  // The length ends just before the embedded terminator, so "ignored" must not count and both
  // calls see the same ten bytes.
  RuZiv::RzaKey_Derive(10, "secret key\0ignored", &given);
  EXPECT_EQ(std::vector<std::uint8_t>(measured.bytes, measured.bytes + 7),
            std::vector<std::uint8_t>(given.bytes, given.bytes + 7));
  // A null text is allowed with length zero and gives the default key.
  RuZiv::RzaKey_Derive(0, nullptr, &empty);
  EXPECT_EQ(std::vector<std::uint8_t>(empty.bytes, empty.bytes + 7), KeyOf(RuZiv::kArchiveDefaultKeyText));
}

TEST(RzArchiveKey, LongTextsAreDerivedAlike) {
  const std::string text(2040, 'x');
  // Only the last byte differs, so a derivation that stopped early would give both texts the same
  // key.
  const std::string other = text.substr(0, 2039) + 'y';
  EXPECT_NE(KeyOf(text), KeyOf(other));
}

TEST(RzArchiveKey, XorUsesKeyPositionModuloSeven) {
  const RzaKey key{{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}};
  std::vector<std::uint8_t> data(10, 0);
  // 12 % 7 is 5, so the first byte takes key.bytes[5], 0x20, then 0x40, then wraps to 0x01. The
  // data is all zeros, so the result shows the key bytes themselves.
  RuZiv::RzaKey_XorData(data.data(), key, data.size(), 12);
  EXPECT_THAT(data, testing::ElementsAre(0x20, 0x40, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x01));
}

TEST(RzArchiveKey, XorTwiceRestoresEveryAlignment) {
  const RzaKey key{{0x9A, 0x13, 0x77, 0xC0, 0x05, 0xEE, 0x31}};
  std::vector<std::uint8_t> original(300);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 37);
  // The last position does not fit in 32 bits: it is 1 modulo 7, but would be 3 if cut to 32 bits.
  for (std::uint64_t position : {0ull, 1ull, 6ull, 7ull, 0xFFFFFFFFFFull}) {
    // Up to and past the 112-byte blocks the XOR takes whole, with ends.
    for (std::size_t length : {0u, 3u, 7u, 50u, 56u, 62u, 63u, 111u, 112u, 119u, 300u}) {
      std::vector<std::uint8_t> data = original;
      RuZiv::RzaKey_XorData(data.data(), key, length, position);
      // The first pass is checked byte by byte, because an XOR that did nothing would also restore
      // the data after two passes.
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(data[i], original[i] ^ key.bytes[(position + i) % 7]) << position << " " << i;
      }
      RuZiv::RzaKey_XorData(data.data(), key, length, position);
      EXPECT_EQ(data, original);
    }
  }
}

TEST(RzArchiveKey, CopyXorLeavesTheSourceAndWritesOnlyTheLength) {
  const RzaKey key{{0x9A, 0x13, 0x77, 0xC0, 0x05, 0xEE, 0x31}};
  std::vector<std::uint8_t> original(300);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 37);
  for (std::uint64_t position : {0ull, 3ull, 0xFFFFFFFFFFull}) {
    // Within, at and past the 112-byte blocks the XOR takes whole.
    for (std::size_t length : {0u, 5u, 111u, 112u, 113u, 230u, 299u}) {
      const std::vector<std::uint8_t> from = original;
      // The filler shows a write past the length: from index length on, each byte must still be
      // 0xA5.
      std::vector<std::uint8_t> to(original.size(), 0xA5);
      RuZiv::RzaKey_CopyXorData(to.data(), from.data(), key, length, position);
      EXPECT_EQ(from, original);
      for (std::size_t i = 0; i < to.size(); ++i) {
        const std::uint8_t expected = i < length ? original[i] ^ key.bytes[(position + i) % 7] : 0xA5;
        ASSERT_EQ(to[i], expected) << position << " " << length << " " << i;
      }
    }
  }
}

}  // namespace
