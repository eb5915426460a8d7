/*
 * Packs bytes into a Huffman block: the data size, the code size, 256 weights, then the code bits.
 * Huffman_Encode derives weights from the byte counts and hands them to Huffman_EncodeWithWeights,
 * which builds the tree and reads the codes off it. Header bits fill each byte from the top, code
 * bits from the bottom, and the code starts on a new byte.
 */
#include <algorithm>
#include <bit>

#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/packing/RzPack_Codecs.h"

namespace RuZiv {

namespace {

// Writes header fields most significant bit first.
class MsbBitWriter {
 public:
  explicit MsbBitWriter(PackBytes* out) : out_(out) {}
  void Put(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (bit_ == 0) out_->push_back(0);
      if ((value >> i) & 1) out_->back() |= static_cast<std::uint8_t>(0x80 >> bit_);
      bit_ = (bit_ + 1) % 8;
    }
  }
  // Six bits hold the width less one, then the value follows: 5 is written as 000010 101. Zero
  // still takes one value bit.
  void PutSized(std::uint64_t value) {
    const int width = std::max(1, static_cast<int>(std::bit_width(value)));
    Put(static_cast<std::uint64_t>(width - 1), 6);
    Put(value, width);
  }

 private:
  PackBytes* out_;
  int bit_ = 0;
};

void PutWeights(MsbBitWriter* writer, const std::uint16_t weights[256]) {
  for (int symbol = 0; symbol < 256; ++symbol) {
    // Weights are stored as differences from the one before: 7 after 10 gives 000 (two bits wide),
    // 1 (negative), 11. The largest difference, 65535, needs 16 bits and width code 7, which just
    // fits the three bits.
    int delta = symbol == 0 ? weights[0] : static_cast<int>(weights[symbol]) - weights[symbol - 1];
    const bool negative = delta < 0;
    const auto magnitude = static_cast<std::uint64_t>(negative ? -delta : delta);
    const int bits = std::max(1, static_cast<int>(std::bit_width(magnitude)));
    const int widthCode = (bits + 1) / 2 - 1;  // width = (code + 1) * 2
    writer->Put(static_cast<std::uint64_t>(widthCode), 3);
    writer->Put(negative ? 1 : 0, 1);
    writer->Put(magnitude, (widthCode + 1) * 2);
  }
}

}  // namespace

PackBytes Huffman_EncodeWithWeights(const PackBytes& data, const std::uint16_t weights[256]) {
  HuffmanNode nodes[kHuffmanNodes];
  Huffman_BuildTree(weights, nodes);
  // Each symbol's path from the root, as bits in the order they are read.
  std::vector<std::vector<std::uint8_t>> codes(256);
  for (int symbol = 0; symbol < 256; ++symbol) {
    // Climbing from leaf to root finds the last bit first, hence the reversal afterwards.
    for (int node = symbol; nodes[node].parent != -1; node = nodes[node].parent) {
      const int parent = nodes[node].parent;
      codes[symbol].push_back(nodes[parent].child[1] == node ? 1 : 0);
    }
    std::reverse(codes[symbol].begin(), codes[symbol].end());
  }
  PackBytes code;
  int bit = 0;
  for (std::uint8_t byte : data) {
    for (std::uint8_t b : codes[byte]) {
      if (bit == 0) code.push_back(0);
      code.back() |= static_cast<std::uint8_t>(b << bit);
      bit = (bit + 1) % 8;
    }
  }
  PackBytes block;
  MsbBitWriter header(&block);
  header.PutSized(data.size());
  header.PutSized(code.size());
  PutWeights(&header, weights);
  block.insert(block.end(), code.begin(), code.end());
  return block;
}

PackBytes Huffman_Encode(const PackBytes& data) {
  std::uint64_t counts[256] = {};
  for (std::uint8_t byte : data) ++counts[byte];
  const std::uint64_t largest = *std::max_element(counts, counts + 256);
  std::uint16_t weights[256];
  for (int i = 0; i < 256; ++i) {
    // With a largest count of 131070, a count of 1000 becomes 500, and a count of 1 would become 0
    // but is raised to 1. Empty data skips the division.
    std::uint64_t weight = largest > 0xFFFF ? counts[i] * 0xFFFF / largest : counts[i];
    if (counts[i] != 0 && weight == 0) weight = 1;
    weights[i] = static_cast<std::uint16_t>(weight);
  }
  return Huffman_EncodeWithWeights(data, weights);
}

}  // namespace RuZiv
