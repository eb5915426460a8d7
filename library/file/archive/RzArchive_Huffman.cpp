#include "library/file/archive/RzArchive_Huffman.h"

#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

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
  // Parentless nodes ordered by (weight, index): the two taken first are the
  // two smallest, the lower index winning among equal weights.
  using Entry = std::pair<std::uint64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> parentless;
  for (int i = 0; i < kHuffmanSymbols; ++i) parentless.emplace(nodes[i].weight, i);
  for (int next = kHuffmanSymbols; next < kHuffmanNodes; ++next) {
    int smallest[2];
    for (int& pick : smallest) {
      pick = parentless.top().second;
      parentless.pop();
    }
    nodes[next].weight = nodes[smallest[0]].weight + nodes[smallest[1]].weight;
    for (int side = 0; side < 2; ++side) {
      nodes[next].child[side] = smallest[side];
      nodes[smallest[side]].parent = next;
    }
    parentless.emplace(nodes[next].weight, next);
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
constexpr int kLookupBits = 12;
constexpr unsigned kLookupSize = 1u << kLookupBits;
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

// What the next kLookupBits code bits decode to: one or two whole symbols
// (count 1 or 2, symbols in the low and high byte of value, bits = their
// code lengths together), or, for a longer code, the node reached after
// kLookupBits bits (count 0, node in value).
struct HuffmanLookup {
  std::uint16_t value;
  std::uint8_t bits;
  std::uint8_t count;
};

void BuildLookup(const HuffmanNode nodes[kHuffmanNodes], HuffmanLookup lookup[kLookupSize]) {
  // Every node down to kLookupBits deep fills the entries its code starts.
  struct Pending {
    int node;
    unsigned code;
    int length;
  };
  Pending stack[2 * kLookupBits + 2];
  int depth = 0;
  stack[depth++] = {kRoot, 0, 0};
  while (depth > 0) {
    const Pending at = stack[--depth];
    const bool leaf = at.node < kHuffmanSymbols;
    if (!leaf && at.length < kLookupBits) {
      for (int side = 0; side < 2; ++side)
        stack[depth++] = {nodes[at.node].child[side], at.code | static_cast<unsigned>(side) << at.length,
                          at.length + 1};
      continue;
    }
    const HuffmanLookup entry{static_cast<std::uint16_t>(at.node), static_cast<std::uint8_t>(at.length),
                              static_cast<std::uint8_t>(leaf ? 1 : 0)};
    for (unsigned index = at.code; index < kLookupSize; index += 1u << at.length) lookup[index] = entry;
  }
  // A second symbol rides along where its whole code fits in the bits left.
  // Downwards, so the entry a pair is built from is still a single symbol.
  for (unsigned index = kLookupSize; index-- > 0;) {
    HuffmanLookup& entry = lookup[index];
    if (entry.count != 1) continue;
    const HuffmanLookup& second = lookup[index >> entry.bits];
    if (second.count != 1 || entry.bits + second.bits > kLookupBits) continue;
    entry = {static_cast<std::uint16_t>(entry.value | second.value << 8),
             static_cast<std::uint8_t>(entry.bits + second.bits), 2};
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

std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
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
  // Each round loads the next eight code bytes (at least 56 bits past the
  // bit position) and decodes up to four table entries from them; rounds run
  // while eight bytes remain in the block and eight bytes of output are
  // free. The last bytes of output (and any code near the block's end) go
  // bit by bit so nothing past the block is read.
  while (written + kTailBytes < total && code.byteIndex + 8 <= blockSize) {
    std::uint64_t word = LoadLittleEndian64(bytes + code.byteIndex) >> code.bitIndex;
    int used = 0;
    for (int step = 0; step < 4; ++step) {
      const HuffmanLookup& entry = lookup[word & (kLookupSize - 1)];
      if (entry.count == 0) break;
      out[written] = static_cast<std::uint8_t>(entry.value);
      out[written + 1] = static_cast<std::uint8_t>(entry.value >> 8);
      written += entry.count;
      word >>= entry.bits;
      used += entry.bits;
    }
    code.Skip(used);
    if (used == 0) {
      // A code longer than the table: its first bits name the node to walk on from.
      const HuffmanLookup& entry = lookup[word & (kLookupSize - 1)];
      code.Skip(entry.bits);
      const int node = WalkToLeaf(nodes, entry.value, &code);
      if (node < 0) return kArchiveDecodeFailed;
      out[written++] = static_cast<std::uint8_t>(node);
    }
  }
  for (; written < total; ++written) {
    const int node = WalkToLeaf(nodes, kRoot, &code);
    if (node < 0) return kArchiveDecodeFailed;
    out[written] = static_cast<std::uint8_t>(node);
  }
  return decodedSize;
}

}  // namespace RuZiv
