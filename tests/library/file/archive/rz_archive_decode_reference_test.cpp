// The table-driven Huffman decoder, the wide-copy LZ decoder and the
// one-pass decoder of Huffman-coded LZ blocks held against plain bit-by-bit
// and byte-by-byte decoders on many random, truncated and damaged blocks. Every block and output is its own allocation of exactly
// its size, so a read or write past either shows under the sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_Lz.h"
#include "library/file/archive/RzArchive_LzHuffman.h"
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
// with short, long and (rarely, unless valid) impossible distances and
// lengths up to the longest, the header's decoded size sometimes off by one
// (unless valid).
class LzCodeWriter {
 public:
  LzCodeWriter(std::mt19937* random, std::uint8_t escape, bool valid = false)
      : random_(random), escape_(escape), valid_(valid) {}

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
    const std::uint32_t off = valid_ ? 2 : Next() % 16;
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
    if (r % 97 == 0 && !valid_) distance = written_ + 1;  // before the output's start
    unsigned form = distance - 1 < 0x100 ? 0 : distance - 1 < 0x10000 ? 1 : 2;
    if (r % 5 == 0 && form < 2) ++form;  // wider than needed
    if (r % 11 == 0 && lastDistance_ != 0) form = 3;
    const std::size_t lengthCode = length - 4;
    // Code value 255 cannot be written, the values skipping the escape byte.
    if (valid_ && form == 3 && lengthCode >= 32 && (lengthCode & 31) == 31) form = 2;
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
  bool valid_;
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

// The two stages one after the other, as the reference for the one-pass
// decoder: the Huffman block must give exactly lzSize bytes, the LZ block
// they form no more than outputSize.
ReferenceResult ReferenceLzHuffmanDecode(const Bytes& block, std::size_t lzSize, std::size_t outputSize) {
  const ReferenceResult lzBlock = test_support::ReferenceHuffmanDecode(block);
  if (lzBlock.failed || lzBlock.bytes.size() != lzSize) return {true, {}, 0};
  ReferenceResult result = test_support::ReferenceLzDecode(lzBlock.bytes);
  if (result.failed || result.bytes.size() > outputSize) return {true, {}, 0};
  return result;
}

void ExpectLzHuffmanMatchesReference(const Bytes& block, std::size_t lzSize, std::size_t outputSize,
                                     const std::string& what) {
  const Bytes input(block);
  Bytes out(outputSize);
  const std::int64_t result = RuZiv::LzHuffman_Decode(input.data(), input.size(), lzSize, out.data(), out.size());
  ReferenceResult fast{true, {}, 0};
  if (result != RuZiv::kArchiveDecodeFailed) {
    fast = {false, Bytes(out.begin(), out.begin() + result), 0};
  }
  ExpectSameOutcome(fast, ReferenceLzHuffmanDecode(block, lzSize, outputSize), what);
}

// An LZ block with n more literals in front of its code (none an escape
// byte), so its escaped codes fall at other offsets of the block.
Bytes WithLeadingLiterals(const Bytes& block, std::size_t n) {
  Bytes shifted(block.begin(), block.begin() + RuZiv::kLzHeaderSize);
  const std::uint8_t escape = block[8];
  for (std::size_t i = 0; i < n; ++i) shifted.push_back(static_cast<std::uint8_t>(escape + 1 + i % 200));
  shifted.insert(shifted.end(), block.begin() + RuZiv::kLzHeaderSize, block.end());
  for (int field = 0; field < 2; ++field) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | shifted[4 * field + i];
    value += static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) shifted[4 * field + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return shifted;
}

// An LZ block followed by n bytes its stored size leaves out: the Huffman
// coding still codes them, and they must still lie within it.
Bytes WithTrailingBytes(Bytes block, std::size_t n, std::mt19937* random) {
  for (std::size_t i = 0; i < n; ++i) block.push_back(static_cast<std::uint8_t>((*random)()));
  return block;
}

std::size_t LzDecodedSize(const Bytes& lzBlock) {
  return lzBlock[0] | lzBlock[1] << 8 | lzBlock[2] << 16 | static_cast<std::size_t>(lzBlock[3]) << 24;
}

// Random LZ code of every kind, long enough to be handed over in several
// pieces, with escaped codes at every offset around the first piece
// boundary (whole blocks shifted by leading literals).
TEST(RzArchiveLzHuffmanReference, RandomBlocksMatchTheTwoStages) {
  std::mt19937 random(31);
  for (int round = 0; round < 120; ++round) {
    const auto escape = static_cast<std::uint8_t>(round % 3 == 0 ? 0 : round % 3 == 1 ? 0xFF : random());
    LzCodeWriter writer(&random, escape, round % 2 == 0);
    const std::size_t lead =
        round < 40 ? RuZiv::kLzHuffmanPieceBytes - 16 + static_cast<std::size_t>(round) % 20 : random() % 64;
    const Bytes lzBlock = WithTrailingBytes(
        WithLeadingLiterals(writer.Block(1 + random() % (round % 4 == 0 ? 5000 : 400)), lead),
        round % 5 == 0 ? random() % 3000 : 0, &random);
    const Bytes block = test_support::HuffmanEncode(lzBlock);
    const std::size_t decoded = LzDecodedSize(lzBlock);
    const std::string what = "round " + std::to_string(round);
    if (round % 2 == 0) {
      ASSERT_FALSE(ReferenceLzHuffmanDecode(block, lzBlock.size(), decoded).failed) << what;
    }
    ExpectLzHuffmanMatchesReference(block, lzBlock.size(), decoded, what);
    // A Huffman block of another size than the member says, and an output
    // one byte short, fail as the two stages fail.
    ExpectLzHuffmanMatchesReference(block, lzBlock.size() + 1, decoded, what + " longer");
    ExpectLzHuffmanMatchesReference(block, lzBlock.size() - 1, decoded, what + " shorter");
    if (decoded > 0) ExpectLzHuffmanMatchesReference(block, lzBlock.size(), decoded - 1, what + " small output");
  }
}

// Huffman blocks of every small size, of a few short codes (entries of
// three symbols) with some long ones (linked subtables), each as it ends
// within a round of the fast loop, in the one-symbol tail or at once.
TEST(RzArchiveHuffmanReference, EverySmallSizeMatchesTheWalk) {
  std::mt19937 random(43);
  for (std::size_t size = 0; size <= 160; ++size) {
    Bytes data(size);
    for (auto& byte : data) {
      const std::uint32_t r = random();
      byte = static_cast<std::uint8_t>(r % 8 == 0 ? r >> 8 : r % 3);
    }
    const std::string what = "size " + std::to_string(size);
    const Bytes block = test_support::HuffmanEncode(data);
    ExpectHuffmanMatchesReference(block, what);
    ASSERT_TRUE(test_support::ReferenceHuffmanDecode(block).bytes == data) << what;
  }
}

// LZ code of mostly short Huffman codes over several pieces, so entries of
// two and three symbols meet every piece boundary: the Huffman stage must
// stop each piece exactly at its end while the LZ stage takes the one
// before, and the LZ stage carry a cut escaped code over into the next.
TEST(RzArchiveLzHuffmanReference, ShortCodesAcrossPieceBoundariesMatchTheTwoStages) {
  std::mt19937 random(47);
  for (int round = 0; round < 12; ++round) {
    Bytes data(3 * RuZiv::kLzHuffmanPieceBytes + random() % 5000);
    for (std::size_t i = 0; i < data.size(); ++i) {
      const std::uint32_t r = random();
      data[i] = i > 16 && r % 4 == 0 ? data[i - 1 - r % 16] : static_cast<std::uint8_t>('a' + r % 3);
    }
    const Bytes lzBlock = WithLeadingLiterals(test_support::LzEncode(data), static_cast<std::size_t>(round));
    const Bytes block = test_support::HuffmanEncode(lzBlock);
    ExpectLzHuffmanMatchesReference(block, lzBlock.size(), LzDecodedSize(lzBlock), "round " + std::to_string(round));
  }
}

TEST(RzArchiveLzHuffmanReference, EncodedDataMatchesTheTwoStages) {
  std::mt19937 random(37);
  for (int round = 0; round < 30; ++round) {
    Bytes data = RandomData(&random, RandomSize(&random) * 8);
    for (std::size_t i = 8; i < data.size(); ++i) {
      const std::uint32_t r = random();
      if (r % 3 != 0) data[i] = data[i - 1 - r % std::min<std::size_t>(i, r % 2 ? 7 : 3000)];
    }
    const Bytes lzBlock = test_support::LzEncode(data);
    const Bytes block = test_support::HuffmanEncode(lzBlock);
    Bytes out(data.size());
    ASSERT_EQ(RuZiv::LzHuffman_Decode(block.data(), block.size(), lzBlock.size(), out.data(), out.size()),
              static_cast<std::int64_t>(data.size()));
    ASSERT_TRUE(out == data) << "round " << round;
  }
}

TEST(RzArchiveLzHuffmanReference, TruncatedAndChangedBlocksMatchTheTwoStages) {
  std::mt19937 random(41);
  LzCodeWriter writer(&random, 0x5A, true);
  const Bytes lzBlock = WithTrailingBytes(writer.Block(2500), 20000, &random);
  const std::size_t decoded = LzDecodedSize(lzBlock);
  const Bytes block = test_support::HuffmanEncode(lzBlock);
  ASSERT_FALSE(ReferenceLzHuffmanDecode(block, lzBlock.size(), decoded).failed);
  for (std::size_t size = 0; size <= block.size(); size += size + 40 < block.size() ? 97 : 1) {
    ExpectLzHuffmanMatchesReference(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size)),
                                    lzBlock.size(), decoded, "cut to " + std::to_string(size));
  }
  for (int change = 0; change < 200; ++change) {
    Bytes damaged = block;
    damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    if (change % 3 == 0) damaged.resize(damaged.size() - random() % 16);
    ExpectLzHuffmanMatchesReference(damaged, lzBlock.size(), decoded, "change " + std::to_string(change));
  }
  // Damaged LZ code under an intact Huffman coding.
  for (int change = 0; change < 200; ++change) {
    Bytes damagedLz = lzBlock;
    damagedLz[random() % damagedLz.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    ExpectLzHuffmanMatchesReference(test_support::HuffmanEncode(damagedLz), damagedLz.size(), decoded,
                                    "LZ change " + std::to_string(change));
  }
}

}  // namespace
