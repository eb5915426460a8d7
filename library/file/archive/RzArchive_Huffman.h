#pragma once
// Huffman blocks: a bit-packed header (sizes and the 256 symbol weights,
// most significant bit first) followed by the code bits (least significant
// bit first).

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"
#include "library/file/archive/RzArchive_InputWindow.h"

namespace RuZiv {

struct HuffmanBitReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t byteIndex;
  int bitIndex;  // 0 = the byte's most significant bit
  bool overrun;  // set when a read went past size; the missing bits read 0
};

// Reads count (1-64) bits, most significant first.
std::uint64_t Huffman_ReadBits(HuffmanBitReader* reader, int count);

inline constexpr int kHuffmanSymbols = 256;
inline constexpr int kHuffmanNodes = 2 * kHuffmanSymbols - 1;

struct HuffmanNode {
  std::uint64_t weight;
  int parent;    // -1 for the root
  int child[2];  // -1 for a leaf
};

// Builds the tree of the weights: leaves 0-255, then nodes 256-510, each
// merging the two parentless nodes of smallest weight (lowest index among
// equals, the first found being child 0). Node 510 is the root.
void Huffman_BuildTree(const std::uint16_t weights[kHuffmanSymbols], HuffmanNode nodes[kHuffmanNodes]);

// The decoded size; with a null output that is all it does. kArchiveDecodeFailed
// when the block is damaged or the decoded size exceeds outputSize.
std::int64_t Huffman_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize);
// The same for the block a window slides along.
std::int64_t Huffman_DecodeFrom(RzaInputWindow* window, void* output, std::size_t outputSize);

}  // namespace RuZiv
