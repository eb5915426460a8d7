/*
 * Checks the Huffman, LZ and Base64 decoders against encoders from the test support code, against
 * hand-written blocks and against reference results. The round-trip tests go through one helper
 * per format, which asks the decoder for the size with a null output, allocates exactly that much
 * and decodes into it. Other tests pin the format itself with literal bytes, so that an encoder
 * and a decoder sharing the same mistake do not pass together. The damage tests cut, shorten or
 * alter blocks and expect a failure code wherever the outcome is certain. Tests share no state,
 * and the pseudo-random data made here starts from fixed seeds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Base64.h"
#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "tests/support/archive/archive_codecs.h"
#include "tests/support/archive/reference_decoders.h"
#include "tests/support/archive/sample_data.h"
#include "tests/support/byte_builder.h"

namespace {

using test_support::Bytes;

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

using test_support::MixedData;

// Every sample exercises a different part of the coders.
std::vector<Bytes> Samples() {
  // Counts 0 to 255 twice, so every byte value occurs and the second half repeats the first at
  // distance 256.
  Bytes allBytes(512);
  for (std::size_t i = 0; i < allBytes.size(); ++i) allBytes[i] = static_cast<std::uint8_t>(i);
  return {
      {},
      {0x41},
      FromText("abracadabra abracadabra abracadabra"),
      allBytes,
      Bytes(20000, 0x7F),  // one symbol only; runs longer than one copy
      MixedData(150000),   // distances beyond 64 KiB
  };
}

// The null output makes the first call a size query; the second must report the same size after
// really decoding. The buffer has no spare room, so a block that needs more than it announced
// fails here.
Bytes HuffmanDecoded(const Bytes& block) {
  const std::int64_t size = RuZiv::Huffman_Decode(block.data(), block.size(), nullptr, 0);
  EXPECT_GE(size, 0);
  Bytes out(static_cast<std::size_t>(size));
  EXPECT_EQ(RuZiv::Huffman_Decode(block.data(), block.size(), out.data(), out.size()), size);
  return out;
}

// Same two calls as for Huffman: the size first, then the decode into a buffer of exactly that
// size.
Bytes LzDecoded(const Bytes& block) {
  const std::int64_t size = RuZiv::Lz_Decode(block.data(), block.size(), nullptr, 0);
  EXPECT_GE(size, 0);
  Bytes out(static_cast<std::size_t>(size));
  EXPECT_EQ(RuZiv::Lz_Decode(block.data(), block.size(), out.data(), out.size()), size);
  return out;
}

TEST(RzArchiveHuffman, RoundTrips) {
  for (const Bytes& data : Samples()) {
    EXPECT_EQ(HuffmanDecoded(test_support::HuffmanEncode(data)), data) << data.size();
  }
}

// The first three bits of 10110011 are 101; the next seven cross into the second byte and give
// 1001111. Six bits are then left, so a third read of seven must return 0 and set the overrun
// flag. Those six bits are zero themselves, so the flag is what tells running out from real data.
TEST(RzArchiveHuffman, ReadsFieldsMostSignificantBitFirst) {
  const Bytes bytes = {0b1011'0011, 0b1100'0000};
  RuZiv::HuffmanBitReader reader{bytes.data(), bytes.size(), 0, 0, false};
  EXPECT_EQ(RuZiv::Huffman_ReadBits(&reader, 3), 0b101u);
  EXPECT_EQ(RuZiv::Huffman_ReadBits(&reader, 7), 0b1'0011'11u);
  EXPECT_FALSE(reader.overrun);
  EXPECT_EQ(RuZiv::Huffman_ReadBits(&reader, 7), 0u);
  EXPECT_TRUE(reader.overrun);
}

// Counts the steps from a node up to the root, which is the node whose parent is -1. For a leaf
// this is the length of its code in bits.
int Depth(const RuZiv::HuffmanNode* nodes, int node) {
  int depth = 0;
  for (; nodes[node].parent != -1; node = nodes[node].parent) ++depth;
  return depth;
}

// 256 equal leaves merge level by level into a full tree, and 2 to the 8th is 256, so every leaf
// ends at depth 8. Leaves take indexes 0 to 255, the first merged node is 256 and the root comes
// last.
TEST(RzArchiveHuffman, EqualWeightsGiveEightBitCodes) {
  std::uint16_t weights[256];
  for (auto& w : weights) w = 3;
  RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes];
  RuZiv::Huffman_BuildTree(weights, nodes);
  for (int symbol = 0; symbol < 256; ++symbol) EXPECT_EQ(Depth(nodes, symbol), 8) << symbol;
  // Lowest index among equals is child 0: the first merge joins leaves 0 and 1.
  EXPECT_EQ(nodes[256].child[0], 0);
  EXPECT_EQ(nodes[256].child[1], 1);
  EXPECT_EQ(nodes[RuZiv::kHuffmanNodes - 1].parent, -1);
}

// Ties decide this test: two trees can give equal code lengths and still assign different codes,
// which would decode to other bytes. Weights, parents and the order of children are therefore all
// compared with the reference tree.
TEST(RzArchiveHuffman, TreeMatchesTheTwoScanMerge) {
  struct Case {
    const char* name;
    std::uint16_t (*weight)(int symbol, std::uint32_t random);
  };
  const Case cases[] = {
      {"all equal", [](int, std::uint32_t) -> std::uint16_t { return 7; }},
      {"few distinct with zeros", [](int, std::uint32_t r) -> std::uint16_t { return r % 4; }},
      {"wide", [](int, std::uint32_t r) -> std::uint16_t { return static_cast<std::uint16_t>(r); }},
      {"doubling", [](int s, std::uint32_t) -> std::uint16_t { return static_cast<std::uint16_t>(1u << (s % 16)); }},
  };
  for (const Case& c : cases) {
    std::uint16_t weights[256];
    std::uint32_t state = 99;
    for (int symbol = 0; symbol < 256; ++symbol) {
      // The upper half of the state is used because the low bits of such a generator repeat
      // quickly: the lowest two alone have a period of four, which would spoil the case taking the
      // value modulo 4.
      state = state * 1103515245u + 12345u;
      weights[symbol] = c.weight(symbol, state >> 16);
    }
    RuZiv::HuffmanNode expected[RuZiv::kHuffmanNodes];
    RuZiv::HuffmanNode actual[RuZiv::kHuffmanNodes];
    test_support::ReferenceHuffmanTree(weights, expected);
    RuZiv::Huffman_BuildTree(weights, actual);
    for (int node = 0; node < RuZiv::kHuffmanNodes; ++node) {
      ASSERT_EQ(actual[node].weight, expected[node].weight) << c.name << " node " << node;
      ASSERT_EQ(actual[node].parent, expected[node].parent) << c.name << " node " << node;
      ASSERT_EQ(actual[node].child[0], expected[node].child[0]) << c.name << " node " << node;
      ASSERT_EQ(actual[node].child[1], expected[node].child[1]) << c.name << " node " << node;
    }
  }
}

// Fibonacci weights (the rest zero) give codes from 1 to well over 24 bits;
// data using every symbol mixes short, paired and long codes.
TEST(RzArchiveHuffman, CodesLongerThanTheLookupTableDecode) {
  std::uint16_t weights[256];
  std::uint16_t previous = 0;
  std::uint16_t current = 1;
  for (int symbol = 0; symbol < 256; ++symbol) {
    // Symbols 255 down to 233 get 1, 1, 2, 3, 5 and so on up to 28657; the 233 symbols below them
    // get zero. The sums go on after that and wrap at 16 bits, but those values are not used.
    weights[255 - symbol] = symbol < 23 ? current : 0;
    const std::uint16_t next = static_cast<std::uint16_t>(previous + current);
    previous = current;
    current = next;
  }
  Bytes data(20000);
  std::uint32_t state = 5;
  for (std::size_t i = 0; i < data.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 16;
    // About two thirds of the bytes are 0 or 1, which have zero weight and so lie deepest in the
    // tree; the rest range over all symbols.
    data[i] = static_cast<std::uint8_t>(r % 3 == 0 ? r % 256 : r % 2);
  }
  RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes];
  RuZiv::Huffman_BuildTree(weights, nodes);
  int deepest = 0;
  for (int symbol = 0; symbol < 256; ++symbol) deepest = std::max(deepest, Depth(nodes, symbol));
  // Stops if the tree came out shallower, since the round trip below would then pass without any
  // such code existing.
  ASSERT_GT(deepest, 24);
  EXPECT_EQ(HuffmanDecoded(test_support::HuffmanEncodeWithWeights(data, weights)), data);
}

TEST(RzArchiveHuffman, OneNonZeroWeightStillCodesZeroWeightSymbols) {
  std::uint16_t weights[256] = {};
  weights[0x41] = 500;
  // B, 0x01 and z have zero weight but still need a leaf. The z also ends the hex escape: a letter
  // from A to F directly after \x01 would be read as part of it.
  const Bytes data = FromText("AAAAAAAAAAAAAAAAB\x01zA");
  EXPECT_EQ(HuffmanDecoded(test_support::HuffmanEncodeWithWeights(data, weights)), data);
}

// Two weights of 0xFFFF add up to 131070, which 16 bits hold as 65534. The wrapped sums change the
// order of merging, so both sides have to wrap alike or their codes differ.
TEST(RzArchiveHuffman, WeightsWrapAtSixteenBits) {
  std::uint16_t weights[256];
  for (int i = 0; i < 256; ++i) weights[i] = static_cast<std::uint16_t>(i % 2 ? 0xFFFF : 0);
  const Bytes data = MixedData(3000);
  EXPECT_EQ(HuffmanDecoded(test_support::HuffmanEncodeWithWeights(data, weights)), data);
}

// With all weights 1 and two bytes of data the header is 12 + 2 + 2 + 256 x 6
// bits = 194 bytes exactly, and the code is the next two bytes.
TEST(RzArchiveHuffman, HeaderEndingOnAByteBoundaryStartsTheCodeAtTheNextByte) {
  std::uint16_t weights[256];
  for (auto& w : weights) w = 1;
  const Bytes data = {0x12, 0xEF};
  const Bytes block = test_support::HuffmanEncodeWithWeights(data, weights);
  ASSERT_EQ(block.size(), 196u);
  // With equal weights the path from the root to 0x12 is its own bits, 00010010. The first step
  // goes into the lowest bit of the byte, which gives 01001000.
  EXPECT_EQ(block[194], 0x48);  // 0x12 with its bits read least significant first
  EXPECT_EQ(HuffmanDecoded(block), data);
  Bytes out(2);
  // One byte less cuts off the code of the second symbol, so the decoder must fail instead of
  // returning one byte.
  EXPECT_EQ(RuZiv::Huffman_Decode(block.data(), 195, out.data(), out.size()), RuZiv::kArchiveDecodeFailed);
}

TEST(RzArchiveHuffman, DamagedBlocksFailWithinTheirBuffers) {
  const Bytes data = MixedData(2000);
  const Bytes block = test_support::HuffmanEncode(data);
  Bytes out(data.size());
  EXPECT_EQ(RuZiv::Huffman_Decode(block.data(), block.size(), out.data(), out.size() - 1),
            RuZiv::kArchiveDecodeFailed);
  // Each prefix tried, from the empty one up, lacks part of the header or of the code and has to
  // be refused.
  for (std::size_t size = 0; size < block.size(); size += 7) {
    EXPECT_EQ(RuZiv::Huffman_Decode(block.data(), size, out.data(), out.size()), RuZiv::kArchiveDecodeFailed)
        << size;
  }
  // Changed bytes may decode to other data but never outside the buffers.
  for (std::size_t at = 0; at < block.size(); at += 13) {
    Bytes damaged = block;
    damaged[at] ^= 0x5A;
    RuZiv::Huffman_Decode(damaged.data(), damaged.size(), out.data(), out.size());
  }
}

TEST(RzArchiveLz, RoundTrips) {
  for (const Bytes& data : Samples()) {
    // With escape 0x00 every copy code is stored shifted, with 0xFF none is, and 0x41 occurs in
    // the samples as a literal and so must be doubled.
    for (int escape : {-1, 0x00, 0x41, 0xFF}) {
      const Bytes block = test_support::LzEncode(data, escape);
      EXPECT_EQ(LzDecoded(block), data) << data.size() << " escape " << escape;
    }
  }
}

TEST(RzArchiveLz, LongRunsCompress) {
  const Bytes data(20000, 0x7F);
  // Nine of these bytes are the header. Without a length extension a copy covers at most 35 bytes,
  // so 20000 bytes would take hundreds of copies; the limit holds only if long copies are used.
  EXPECT_LT(test_support::LzEncode(data).size(), 40u);
}

// Header: decoded size, stored size, escape; then the code.
Bytes LzBlock(std::uint32_t decodedSize, std::uint8_t escape, const Bytes& code) {
  return test_support::ByteBuilder()
      .U32(decodedSize)
      .U32(static_cast<std::uint32_t>(9 + code.size()))
      .U8(escape)
      .Raw(code)
      .bytes();
}

// In the first case 6 << 3 is 48: length 6 + 4 = 10, one distance byte, and that byte holds the
// distance minus one, so one Q becomes eleven. Bit 2 announces an extension byte, placed before
// the distance, that adds 32 per unit: 4 + 1 + 32 = 37 copied after the first Z. Two distance
// bytes come low byte first.
TEST(RzArchiveLz, HandWrittenCopies) {
  struct Case {
    const char* name;
    std::uint8_t escape;
    // An escape followed by itself means a literal, so a copy code can't be stored with that
    // value; codes from the escape up move one higher. With escape 0, code 48 is written as 49.
    Bytes code;
    std::string expected;
  };
  // Copy code value v: length - 4 in bits 3-7, distance bytes - 1 in bits 0-1.
  const Case cases[] = {
      {"distance 1 length 10", 0xF0, {'Q', 0xF0, 6 << 3, 0}, "QQQQQQQQQQQ"},
      {"escape 0 shifts every code", 0x00, {'Q', 0x00, (6 << 3) + 1, 0}, "QQQQQQQQQQQ"},
      {"code below the escape is unshifted", 0xFF, {'a', 'b', 0xFF, 0 << 3, 1}, "ababab"},
      {"doubled escape is a literal", 0x41, {0x41, 0x41, 'x'}, "Ax"},
      {"length extension byte", 0xF0, {'Z', 0xF0, (1 << 3) | 4, 1, 0}, std::string(1 + 4 + 1 + 32, 'Z')},
      {"two distance bytes", 0xF0, {'a', 'b', 0xF0, 1, 1, 0}, "ababab"},
      {"form 3 reuses the previous distance", 0xF0, {'a', 'b', 0xF0, 0, 1, 0xF0, 3}, "ababababab"},
  };
  for (const Case& c : cases) {
    const Bytes block = LzBlock(static_cast<std::uint32_t>(c.expected.size()), c.escape, c.code);
    EXPECT_EQ(LzDecoded(block), FromText(c.expected)) << c.name;
  }
}

// Every short distance and length, the copy ending the output or followed by
// a few literals, against a byte-by-byte copy.
TEST(RzArchiveLz, CopiesOfEveryShortDistanceAndLength) {
  constexpr std::uint8_t kEscape = 0xF0;
  for (std::size_t distance = 1; distance <= 20; ++distance) {
    // 4 to 35 are the lengths that fit the five length bits without an extension byte. Lengths 34
    // and 35 give 240 and 248, which reach the escape 0xF0 and so also cover the shifted form.
    for (std::size_t length = 4; length <= 35; ++length) {
      for (std::size_t trailing : {0, 3}) {
        Bytes code;
        std::string expected;
        for (std::size_t i = 0; i < distance; ++i) expected += static_cast<char>('a' + i);
        code.insert(code.end(), expected.begin(), expected.end());
        // Code values from the escape up are stored one higher.
        const unsigned value = (length - 4) << 3;
        code.insert(code.end(), {kEscape, static_cast<std::uint8_t>(value >= kEscape ? value + 1 : value),
                                 static_cast<std::uint8_t>(distance - 1)});
        // The index is taken anew from the growing string, so a copy longer than its distance
        // reads bytes it has just written: "ab" with distance 2 and length 5 adds "ababa".
        for (std::size_t i = 0; i < length; ++i) expected += expected[expected.size() - distance];
        for (std::size_t i = 0; i < trailing; ++i) {
          code.push_back('z');
          expected += 'z';
        }
        const Bytes block = LzBlock(static_cast<std::uint32_t>(expected.size()), kEscape, code);
        ASSERT_EQ(LzDecoded(block), FromText(expected)) << "distance " << distance << " length " << length;
      }
    }
  }
}

TEST(RzArchiveLz, DamagedBlocksFail) {
  struct Case {
    const char* name;
    Bytes block;
  };
  const Case cases[] = {
      {"shorter than the header", {1, 0, 0, 0, 9, 0}},
      {"stored size below the header", test_support::ByteBuilder().U32(0).U32(3).U8(0).bytes()},
      {"stored size beyond the block", test_support::ByteBuilder().U32(1).U32(11).U8(0xF0).U8('a').bytes()},
      {"copy before the start", LzBlock(5, 0xF0, {'a', 0xF0, 0, 1})},
      {"copy beyond the decoded size", LzBlock(4, 0xF0, {'a', 0xF0, 0, 0})},
      {"literal beyond the decoded size", LzBlock(1, 0xF0, {'a', 'b'})},
      {"fewer bytes than the decoded size", LzBlock(3, 0xF0, {'a', 'b'})},
      {"escape at the end", LzBlock(1, 0xF0, {'a', 0xF0})},
      {"missing distance byte", LzBlock(5, 0xF0, {'a', 0xF0, 0})},
      {"form 3 without a previous copy", LzBlock(5, 0xF0, {'a', 0xF0, 3})},
  };
  for (const Case& c : cases) {
    // Larger than any decoded size given in these cases, so the failure has to come from the block
    // and not from a small output.
    Bytes out(16);
    EXPECT_EQ(RuZiv::Lz_Decode(c.block.data(), c.block.size(), out.data(), out.size()),
              RuZiv::kArchiveDecodeFailed)
        << c.name;
  }
  const Bytes block = test_support::LzEncode(MixedData(3000));
  Bytes small(2999);
  EXPECT_EQ(RuZiv::Lz_Decode(block.data(), block.size(), small.data(), small.size()),
            RuZiv::kArchiveDecodeFailed);
  Bytes out(3000);
  // Starting at 9 leaves the sizes and the escape intact, so the damage lands in the code itself.
  // The result isn't checked, as a changed literal still decodes.
  for (std::size_t at = 9; at < block.size(); at += 11) {
    Bytes damaged = block;
    damaged[at] ^= 0xA5;
    RuZiv::Lz_Decode(damaged.data(), damaged.size(), out.data(), out.size());
  }
}

Bytes Base64Decoded(const std::string& text) {
  const std::int64_t size = RuZiv::Base64Blob_Decode(text.data(), text.size(), nullptr, 0);
  EXPECT_GE(size, 0);
  Bytes out(static_cast<std::size_t>(size));
  EXPECT_EQ(RuZiv::Base64Blob_Decode(text.data(), text.size(), out.data(), out.size()), size);
  return out;
}

TEST(RzArchiveBase64, RoundTripsEveryRemainder) {
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 300u, 70001u}) {
    const Bytes data = MixedData(length);
    const std::string text = test_support::Base64BlobEncode(data);
    // The length prefix takes 6 characters for its 4 bytes, and the data starts a new group after
    // it. A remainder of one byte takes 2 characters and of two bytes 3, without padding: 5 bytes
    // give 6 + 4 + 3 = 13. The longest sample needs the third length byte.
    const std::size_t expectedChars = 6 + length / 3 * 4 + (length % 3 ? length % 3 + 1 : 0);
    EXPECT_EQ(text.size(), expectedChars) << length;
    EXPECT_EQ(Base64Decoded(text), data) << length;
  }
}

TEST(RzArchiveBase64, LengthPrefixForms) {
  EXPECT_EQ(test_support::Base64BlobEncode({}), "AAAAAA");
  EXPECT_TRUE(Base64Decoded("AAAAAA").empty());
  EXPECT_EQ(test_support::Base64BlobEncode({0xFF}).size(), 8u);
  // The fourth length byte comes from characters 5 and 6.
  EXPECT_EQ(RuZiv::Base64Blob_Decode("AAAAAQ", 6, nullptr, 0), std::int64_t{1} << 24);
}

TEST(RzArchiveBase64, CharactersOutsideTheAlphabetCountAsZero) {
  // AQAAAA announces one byte. The second text ends in 63 and 48, that is 111111 and 110000, whose
  // first eight bits make 0xFF; the last four are dropped.
  EXPECT_EQ(Base64Decoded("AQAAAA**"), Bytes{0});
  EXPECT_EQ(Base64Decoded("AQAAAA/w"), Bytes{0xFF});
}

TEST(RzArchiveBase64, CarriesAnLzBlock) {
  const Bytes data = MixedData(5000);
  EXPECT_EQ(LzDecoded(Base64Decoded(test_support::Base64BlobEncode(test_support::LzEncode(data)))), data);
}

TEST(RzArchiveBase64, ShortTextOrOutputFails) {
  // BAAAAA announces four bytes, which would fit here, but has no characters after its prefix. The
  // prefix BQAAAA announces five, one more than this buffer holds.
  Bytes out(4);
  EXPECT_EQ(RuZiv::Base64Blob_Decode("AAAA", 4, out.data(), out.size()), RuZiv::kArchiveDecodeFailed);
  EXPECT_EQ(RuZiv::Base64Blob_Decode("BAAAAA", 6, out.data(), out.size()), RuZiv::kArchiveDecodeFailed);
  EXPECT_EQ(RuZiv::Base64Blob_Decode("BQAAAAAAAAAA", 12, out.data(), out.size()),
            RuZiv::kArchiveDecodeFailed);
}

}  // namespace
