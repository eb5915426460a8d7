#include "library/file/archive/RzArchive_Huffman.h"

#include <limits>

namespace RuZiv {

std::uint64_t Huffman_ReadBits(HuffmanBitReader* reader, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    int bit = 0;
    if (reader->byteIndex < reader->size) {
      bit = (reader->data[reader->byteIndex] >> (7 - reader->bitIndex)) & 1;
    } else {
      reader->overrun = true;
    }
    value = (value << 1) | static_cast<std::uint64_t>(bit);
    if (++reader->bitIndex == 8) {
      reader->bitIndex = 0;
      ++reader->byteIndex;
    }
  }
  return value;
}

void Huffman_BuildTree(const std::uint16_t weights[kHuffmanSymbols], HuffmanNode nodes[kHuffmanNodes]) {
  for (int i = 0; i < kHuffmanNodes; ++i) {
    nodes[i].weight = i < kHuffmanSymbols ? weights[i] : 0;
    nodes[i].parent = -1;
    nodes[i].child[0] = nodes[i].child[1] = -1;
  }
  for (int next = kHuffmanSymbols; next < kHuffmanNodes; ++next) {
    int smallest[2] = {-1, -1};
    for (int pick = 0; pick < 2; ++pick) {
      for (int i = 0; i < next; ++i) {
        if (nodes[i].parent != -1 || i == smallest[0]) continue;
        if (smallest[pick] == -1 || nodes[i].weight < nodes[smallest[pick]].weight) smallest[pick] = i;
      }
    }
    nodes[next].weight = nodes[smallest[0]].weight + nodes[smallest[1]].weight;
    for (int side = 0; side < 2; ++side) {
      nodes[next].child[side] = smallest[side];
      nodes[smallest[side]].parent = next;
    }
  }
}

namespace {

struct HuffmanHeader {
  std::uint64_t decodedSize;
  std::uint16_t weights[kHuffmanSymbols];
  std::size_t codeStart;
};

// A width-prefixed size: 6 bits of width - 1, then width bits of value.
std::uint64_t ReadSizedField(HuffmanBitReader* reader) {
  const int width = static_cast<int>(Huffman_ReadBits(reader, 6)) + 1;
  return Huffman_ReadBits(reader, width);
}

bool ReadHeader(const std::uint8_t* block, std::size_t blockSize, HuffmanHeader* header) {
  HuffmanBitReader reader{block, blockSize, 0, 0, false};
  header->decodedSize = ReadSizedField(&reader);
  ReadSizedField(&reader);  // coded size, not needed to decode
  std::uint16_t weight = 0;
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    const int width = (static_cast<int>(Huffman_ReadBits(&reader, 3)) + 1) * 2;
    const bool negative = Huffman_ReadBits(&reader, 1) != 0;
    const auto value = static_cast<std::uint16_t>(Huffman_ReadBits(&reader, width));
    if (symbol == 0) {
      weight = value;
    } else {
      weight = static_cast<std::uint16_t>(negative ? weight - value : weight + value);
    }
    header->weights[symbol] = weight;
  }
  header->codeStart = reader.byteIndex + (reader.bitIndex != 0 ? 1 : 0);
  return !reader.overrun;
}

constexpr int kRoot = kHuffmanNodes - 1;
constexpr int kLookupBits = 9;
constexpr int kLookupSize = 1 << kLookupBits;
constexpr std::uint64_t kTailBytes = 17;

// Code bits, least significant bit of each byte first.
struct CodeReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t byteIndex;
  int bitIndex;

  // -1 past the end of the block.
  int Next() {
    if (byteIndex >= size) return -1;
    const int bit = (data[byteIndex] >> bitIndex) & 1;
    Skip(1);
    return bit;
  }
  void Skip(int bits) {
    bitIndex += bits;
    byteIndex += static_cast<std::size_t>(bitIndex >> 3);
    bitIndex &= 7;
  }
};

// The leaf whose code is the next bits of up to kLookupBits bits (bits = its
// length), or else the node reached after kLookupBits bits.
struct HuffmanLookup {
  std::int16_t node;
  std::int16_t bits;
};

void BuildLookup(const HuffmanNode nodes[kHuffmanNodes], HuffmanLookup lookup[kLookupSize]) {
  for (int index = 0; index < kLookupSize; ++index) {
    int node = kRoot;
    int bits = 0;
    while (node >= kHuffmanSymbols && bits < kLookupBits) node = nodes[node].child[(index >> bits++) & 1];
    lookup[index] = {static_cast<std::int16_t>(node), static_cast<std::int16_t>(bits)};
  }
}

// Walks from node down to a leaf; -1 when the code runs out.
int WalkToLeaf(const HuffmanNode nodes[kHuffmanNodes], int node, CodeReader* code) {
  while (node >= kHuffmanSymbols) {
    const int bit = code->Next();
    if (bit < 0) return -1;
    node = nodes[node].child[bit];
  }
  return node;
}

}  // namespace

std::int64_t Huffman_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  HuffmanHeader header;
  if (!ReadHeader(bytes, blockSize, &header)) return kArchiveDecodeFailed;
  if (header.decodedSize > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return kArchiveDecodeFailed;
  }
  const auto decodedSize = static_cast<std::int64_t>(header.decodedSize);
  if (output == nullptr) return decodedSize;
  if (header.decodedSize > outputSize) return kArchiveDecodeFailed;

  HuffmanNode nodes[kHuffmanNodes];
  Huffman_BuildTree(header.weights, nodes);
  HuffmanLookup lookup[kLookupSize];
  BuildLookup(nodes, lookup);

  auto* out = static_cast<std::uint8_t*>(output);
  CodeReader code{bytes, blockSize, header.codeStart, 0};
  const std::uint64_t total = header.decodedSize;
  std::uint64_t written = 0;
  // The table needs the next two code bytes; the last bytes of output (and
  // any code near the block's end) go bit by bit so nothing past the block
  // is read.
  while (written + kTailBytes < total && code.byteIndex + 1 < blockSize) {
    const unsigned bits = (bytes[code.byteIndex] | bytes[code.byteIndex + 1] << 8) >> code.bitIndex;
    const HuffmanLookup& entry = lookup[bits & (kLookupSize - 1)];
    code.Skip(entry.bits);
    int node = entry.node;
    if (node >= kHuffmanSymbols && (node = WalkToLeaf(nodes, node, &code)) < 0) return kArchiveDecodeFailed;
    out[written++] = static_cast<std::uint8_t>(node);
  }
  for (; written < total; ++written) {
    const int node = WalkToLeaf(nodes, kRoot, &code);
    if (node < 0) return kArchiveDecodeFailed;
    out[written] = static_cast<std::uint8_t>(node);
  }
  return decodedSize;
}

}  // namespace RuZiv
