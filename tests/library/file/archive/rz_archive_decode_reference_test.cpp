// The table-driven Huffman decoder and the wide-copy LZ decoder held against
// plain bit-by-bit and byte-by-byte decoders on many random, truncated and
// damaged blocks. Every block and output is its own allocation of exactly
// its size, so a read or write past either shows under the sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "tests/support/archive/archive_codecs.h"
#include "tests/support/archive/reference_decoders.h"

namespace {

using test_support::Bytes;
using test_support::ReferenceResult;

using Decoder = std::int64_t (*)(const void*, std::size_t, void*, std::size_t);

// Decodes a copy of block into an output of the size the block claims. A
// claim beyond what the block could code (more than 8 bytes for every block
// byte, beyond any LZ length 8195 / 2 for every code byte) is only checked
// to fail with a small output.
ReferenceResult FastDecode(Decoder decode, const Bytes& block) {
  const Bytes input(block);
  const std::int64_t claimed = decode(input.data(), input.size(), nullptr, 0);
  if (claimed < 0) return {true, {}, 0};
  if (static_cast<std::uint64_t>(claimed) > 8192 * (std::uint64_t{input.size()} + 1)) {
    Bytes small(16);
    EXPECT_EQ(decode(input.data(), input.size(), small.data(), small.size()), RuZiv::kArchiveDecodeFailed);
    return {true, {}, 0};
  }
  Bytes out(static_cast<std::size_t>(claimed));
  const std::int64_t result = decode(input.data(), input.size(), out.data(), out.size());
  if (result == RuZiv::kArchiveDecodeFailed) return {true, {}, 0};
  EXPECT_EQ(result, claimed);
  return {false, out, 0};
}

void ExpectSameOutcome(const ReferenceResult& fast, const ReferenceResult& reference, const std::string& what) {
  ASSERT_EQ(fast.failed, reference.failed) << what;
  if (!fast.failed) {
    ASSERT_TRUE(fast.bytes == reference.bytes) << what;
  }
}

void ExpectHuffmanMatchesReference(const Bytes& block, const std::string& what) {
  ExpectSameOutcome(FastDecode(RuZiv::Huffman_Decode, block), test_support::ReferenceHuffmanDecode(block), what);
}

void ExpectLzMatchesReference(const Bytes& block, const std::string& what) {
  ExpectSameOutcome(FastDecode(RuZiv::Lz_Decode, block), test_support::ReferenceLzDecode(block), what);
}

// Weight shapes that give short codes, codes of every length up to past
// thirty bits (through two subtable levels), zero-weight symbols and ties.
enum class WeightShape { kRandom, kFewValues, kFibonacci, kEqual, kOneSymbol, kDoubling, kCount };

void MakeWeights(WeightShape shape, std::mt19937* random, std::uint16_t weights[256]) {
  std::uint32_t previous = 0;
  std::uint32_t current = 1;
  for (int symbol = 0; symbol < 256; ++symbol) {
    const std::uint32_t r = (*random)();
    switch (shape) {
      case WeightShape::kRandom:
        weights[symbol] = static_cast<std::uint16_t>(r);
        break;
      case WeightShape::kFewValues:
        weights[symbol] = static_cast<std::uint16_t>(r % 4);
        break;
      case WeightShape::kFibonacci:
        // 24 Fibonacci numbers fit 16 bits; the other symbols weigh 0.
        weights[symbol * 7 % 256] = static_cast<std::uint16_t>(symbol < 24 ? current : 0);
        break;
      case WeightShape::kEqual:
        weights[symbol] = 5;
        break;
      case WeightShape::kOneSymbol:
        weights[symbol] = symbol == 0x41 ? 900 : 0;
        break;
      default:
        weights[symbol] = static_cast<std::uint16_t>(1u << (r % 16));
        break;
    }
    const std::uint32_t next = previous + current;
    previous = current;
    current = next;
  }
}

// Data mostly of a few symbols with some of every symbol, so short, paired
// and long codes mix.
Bytes RandomData(std::mt19937* random, std::size_t size) {
  Bytes data(size);
  const std::uint32_t common = (*random)() % 256;
  for (auto& byte : data) {
    const std::uint32_t r = (*random)();
    byte = static_cast<std::uint8_t>(r % 3 == 0 ? r >> 8 : (common + r % 5) % 256);
  }
  return data;
}

// Sizes around the fast loop's limits as well as spread ones, and some on
// both sides of 32 KiB, where the decoder's primary table widens.
std::size_t RandomSize(std::mt19937* random) {
  const std::uint32_t r = (*random)();
  if (r % 16 == 0) return 28000 + r % 10000;
  return r % 4 == 1 ? r % 24 : r % 5000;
}

TEST(RzArchiveHuffmanReference, RandomBlocksMatchTheBitByBitWalk) {
  std::mt19937 random(56);
  for (int round = 0; round < 420; ++round) {
    const auto shape = static_cast<WeightShape>(round % static_cast<int>(WeightShape::kCount));
    std::uint16_t weights[256];
    MakeWeights(shape, &random, weights);
    const Bytes data = RandomData(&random, RandomSize(&random));
    const Bytes block = test_support::HuffmanEncodeWithWeights(data, weights);
    const std::string what = "round " + std::to_string(round);
    ExpectHuffmanMatchesReference(block, what);
    ASSERT_TRUE(test_support::ReferenceHuffmanDecode(block).bytes == data) << what;
  }
}

TEST(RzArchiveHuffmanReference, DeepestCodesUseEveryTableLevel) {
  std::mt19937 random(7);
  std::uint16_t weights[256];
  MakeWeights(WeightShape::kFibonacci, &random, weights);
  RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes];
  RuZiv::Huffman_BuildTree(weights, nodes);
  int deepest = 0;
  for (int symbol = 0; symbol < 256; ++symbol) {
    int depth = 0;
    for (int node = symbol; nodes[node].parent != -1; node = nodes[node].parent) ++depth;
    deepest = std::max(deepest, depth);
  }
  ASSERT_GT(deepest, 28);  // past the primary bits and one subtable level
  Bytes data(3000);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  ExpectHuffmanMatchesReference(test_support::HuffmanEncodeWithWeights(data, weights), "every symbol");
}

// Random code bits after a valid header, cut at every length around the
// one the last symbol needs, so the code runs out before, within and just
// after the last symbol's code.
TEST(RzArchiveHuffmanReference, RandomCodeBitsCutAroundTheLastSymbolMatchTheWalk) {
  std::mt19937 random(3);
  for (int round = 0; round < 60; ++round) {
    const auto shape = static_cast<WeightShape>(round % static_cast<int>(WeightShape::kCount));
    std::uint16_t weights[256];
    MakeWeights(shape, &random, weights);
    const Bytes data(1 + random() % 300, 0);
    const Bytes block = test_support::HuffmanEncodeWithWeights(data, weights);
    RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes];
    RuZiv::Huffman_BuildTree(weights, nodes);
    std::size_t zeroCodeBits = 0;
    for (int node = 0; nodes[node].parent != -1; node = nodes[node].parent) ++zeroCodeBits;
    const auto header = static_cast<std::ptrdiff_t>(block.size() - (data.size() * zeroCodeBits + 7) / 8);
    Bytes whole(block.begin(), block.begin() + header);
    for (std::size_t i = 0; i < data.size() * 40; ++i) whole.push_back(static_cast<std::uint8_t>(random()));
    const ReferenceResult full = test_support::ReferenceHuffmanDecode(whole);
    ASSERT_FALSE(full.failed);
    const std::size_t needed = static_cast<std::size_t>(header) + (full.codeBits + 7) / 8;
    for (std::size_t size = needed - std::min<std::size_t>(needed, 12); size <= needed + 2; ++size) {
      ExpectHuffmanMatchesReference(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
                                    "round " + std::to_string(round) + " size " + std::to_string(size));
    }
  }
}

TEST(RzArchiveHuffmanReference, TruncatedAndChangedBlocksMatchTheWalk) {
  std::mt19937 random(11);
  std::uint16_t weights[256];
  MakeWeights(WeightShape::kRandom, &random, weights);
  const Bytes block = test_support::HuffmanEncodeWithWeights(RandomData(&random, 1500), weights);
  for (std::size_t size = 0; size <= block.size(); size += size + 40 < block.size() ? 7 : 1) {
    ExpectHuffmanMatchesReference(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size)),
                                  "cut to " + std::to_string(size));
  }
  for (int change = 0; change < 300; ++change) {
    Bytes damaged = block;
    damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    if (change % 3 == 0) damaged.resize(damaged.size() - random() % 16);
    ExpectHuffmanMatchesReference(damaged, "change " + std::to_string(change));
  }
}

// LZ code built at random: literals, doubled escapes, copies of every form
// with short, long and (rarely) impossible distances and lengths up to the
// longest, the header's decoded size sometimes off by one.
class LzCodeWriter {
 public:
  LzCodeWriter(std::mt19937* random, std::uint8_t escape) : random_(random), escape_(escape) {}

  Bytes Block(std::size_t steps) {
    Bytes code;
    for (std::size_t step = 0; step < steps; ++step) {
      const std::uint32_t kind = Next() % 10;
      if (kind < 3 || written_ == 0) {
        for (std::uint32_t n = 1 + Next() % 12; n-- > 0;) {
          const auto byte = static_cast<std::uint8_t>(Next());
          code.push_back(byte);
          if (byte == escape_) code.push_back(escape_);
          ++written_;
        }
      } else {
        PutCopy(&code);
      }
    }
    const std::uint32_t off = Next() % 16;
    const std::size_t claimed = off == 0 ? written_ + 1 : off == 1 && written_ > 0 ? written_ - 1 : written_;
    Bytes block;
    for (std::uint32_t value : {static_cast<std::uint32_t>(claimed), static_cast<std::uint32_t>(9 + code.size())}) {
      for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    block.push_back(escape_);
    block.insert(block.end(), code.begin(), code.end());
    return block;
  }

 private:
  std::uint32_t Next() { return (*random_)(); }

  void PutCopy(Bytes* code) {
    const std::uint32_t r = Next();
    const std::size_t length = r % 8 == 0 ? 4 + Next() % 8192 : 4 + Next() % 40;
    std::size_t distance = r % 3 == 0 ? 1 + Next() % std::min<std::size_t>(written_, 20)
                                      : 1 + Next() % written_;
    if (r % 97 == 0) distance = written_ + 1;  // before the output's start
    unsigned form = distance - 1 < 0x100 ? 0 : distance - 1 < 0x10000 ? 1 : 2;
    if (r % 5 == 0 && form < 2) ++form;  // wider than needed
    if (r % 11 == 0 && lastDistance_ != 0) form = 3;
    const std::size_t lengthCode = length - 4;
    unsigned value = static_cast<unsigned>((lengthCode & 31) << 3) | form;
    if (lengthCode >= 32) value |= 4;
    code->push_back(escape_);
    code->push_back(static_cast<std::uint8_t>(value < escape_ ? value : value + 1));
    if (lengthCode >= 32) code->push_back(static_cast<std::uint8_t>(lengthCode >> 5));
    if (form == 3) {
      distance = lastDistance_;
    } else {
      for (unsigned i = 0; i <= form; ++i) code->push_back(static_cast<std::uint8_t>((distance - 1) >> (8 * i)));
      lastDistance_ = distance;
    }
    written_ += length;
  }

  std::mt19937* random_;
  std::uint8_t escape_;
  std::size_t written_ = 0;
  std::size_t lastDistance_ = 0;
};

TEST(RzArchiveLzReference, RandomBlocksMatchTheByteByByteCopy) {
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    const auto escape = static_cast<std::uint8_t>(round % 4 == 0 ? 0 : round % 4 == 1 ? 0xFF : random());
    LzCodeWriter writer(&random, escape);
    const Bytes block = writer.Block(1 + random() % 120);
    ExpectLzMatchesReference(block, "round " + std::to_string(round));
  }
}

TEST(RzArchiveLzReference, EncodedDataMatchesTheByteByByteCopy) {
  std::mt19937 random(23);
  for (int round = 0; round < 60; ++round) {
    Bytes data = RandomData(&random, RandomSize(&random) * 4);
    // Repeats at short and long distances.
    for (std::size_t i = 8; i < data.size(); ++i) {
      const std::uint32_t r = random();
      if (r % 3 != 0) data[i] = data[i - 1 - r % std::min<std::size_t>(i, r % 2 ? 7 : 3000)];
    }
    const Bytes block = test_support::LzEncode(data, round % 2 ? -1 : data.empty() ? 0 : data[0]);
    ExpectLzMatchesReference(block, "round " + std::to_string(round));
    ASSERT_TRUE(test_support::ReferenceLzDecode(block).bytes == data);
  }
}

TEST(RzArchiveLzReference, TruncatedAndChangedBlocksMatchTheByteByByteCopy) {
  std::mt19937 random(29);
  LzCodeWriter writer(&random, 0xF0);
  const Bytes block = writer.Block(60);
  for (std::size_t size = 0; size <= block.size(); ++size) {
    Bytes cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    ExpectLzMatchesReference(cut, "cut to " + std::to_string(size));
    // The same bytes with the stored size saying where they end.
    if (size >= 9) {
      for (int i = 0; i < 4; ++i) cut[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
      ExpectLzMatchesReference(cut, "stored size " + std::to_string(size));
    }
  }
  for (int change = 0; change < 300; ++change) {
    Bytes damaged = block;
    damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    ExpectLzMatchesReference(damaged, "change " + std::to_string(change));
  }
}

}  // namespace
