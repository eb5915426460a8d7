#include "library/file/archive/RzArchive_Huffman.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "library/file/archive/RzArchive_HuffmanTable.h"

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
  // The parentless nodes in (weight, index) order come from two queues: the
  // leaves sorted once, and the merged nodes in the order they are made,
  // whose weights never decrease. On equal weights a leaf (the lower index)
  // goes first.
  int leaves[kHuffmanSymbols];
  for (int i = 0; i < kHuffmanSymbols; ++i) leaves[i] = i;
  std::sort(leaves, leaves + kHuffmanSymbols, [&](int a, int b) {
    return nodes[a].weight != nodes[b].weight ? nodes[a].weight < nodes[b].weight : a < b;
  });
  int nextLeaf = 0;
  int nextMerged = kHuffmanSymbols;
  for (int next = kHuffmanSymbols; next < kHuffmanNodes; ++next) {
    int smallest[2];
    for (int& pick : smallest) {
      const bool leafFirst = nextLeaf < kHuffmanSymbols &&
                             (nextMerged == next || nodes[leaves[nextLeaf]].weight <= nodes[nextMerged].weight);
      pick = leafFirst ? leaves[nextLeaf++] : nextMerged++;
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

// Code bits, least significant bit of each byte first, through a 64-bit
// buffer: the next unread bit is bit 0 and `count` bits are valid. Bits
// above `count` are either zero or the true bits that follow.
class CodeBits {
 public:
  CodeBits(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

  // Whether RefillFast may read eight bytes.
  bool HasEightBytes() const { return end_ - next_ >= 8; }

  // Tops the buffer up to at least 56 bits from eight bytes of input.
  void RefillFast() {
    buffer_ |= LoadLittleEndian64(next_) << count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }

  // Tops the buffer up to at least 56 bits, reading no byte past the block;
  // past its end the missing bits read 0 and are counted.
  void Refill() {
    if (HasEightBytes()) {
      RefillFast();
      return;
    }
    while (count_ <= 56) {
      std::uint64_t byte = 0;
      if (next_ < end_) {
        byte = *next_++;
      } else {
        missingBits_ += 8;
      }
      buffer_ |= byte << count_;
      count_ += 8;
    }
  }

  std::uint32_t Peek(std::uint32_t mask) const { return static_cast<std::uint32_t>(buffer_) & mask; }
  unsigned Count() const { return count_; }
  void Consume(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }

  // False when the bits consumed went past the end of the block.
  bool WithinBlock() const { return missingBits_ <= count_; }

 private:
  static std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
  }

  const std::uint8_t* next_;
  const std::uint8_t* end_;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  std::uint64_t missingBits_ = 0;
};

// The tables and the mask of their primary index.
struct DecodeTable {
  const HuffmanEntry* entries;
  std::uint32_t primaryMask;
};

// Follows the links from a primary entry down to the symbol's entry,
// consuming the bits of each table passed. The buffer holds at least the
// primary bits on entry.
HuffmanEntry FollowLinks(const HuffmanEntry* table, HuffmanEntry entry, CodeBits* code) {
  while (HuffmanEntry_IsLink(entry)) {
    code->Consume(HuffmanEntry_Bits(entry));
    const unsigned bits = HuffmanEntry_SubtableBits(entry);
    if (code->Count() < bits) code->Refill();
    entry = table[HuffmanEntry_SubtableStart(entry) + code->Peek((1u << bits) - 1)];
  }
  return entry;
}

// Decodes one symbol into *out (a pair's second symbol is left for the next
// call).
void DecodeOne(DecodeTable table, CodeBits* code, std::uint8_t* out) {
  code->Refill();
  HuffmanEntry entry = FollowLinks(table.entries, table.entries[code->Peek(table.primaryMask)], code);
  *out = HuffmanEntry_Symbol(entry);
  code->Consume(HuffmanEntry_FirstBits(entry));
}

// Stores both symbol bytes of an entry (the second is overwritten later
// when the entry holds one symbol).
void StoreSymbols(std::uint8_t* out, HuffmanEntry entry) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto symbols = static_cast<std::uint16_t>(entry >> 16);
    std::memcpy(out, &symbols, 2);
  } else {
    out[0] = HuffmanEntry_Symbol(entry);
    out[1] = HuffmanEntry_SecondSymbol(entry);
  }
}

// Outputs shorter than this decode through the narrow primary table: below
// it the time to build the wide one outweighs the symbols it pairs.
constexpr std::uint64_t kNarrowTableOutput = 32 * 1024;

// Bytes of output a round of the fast loop may write: four entries of up to
// two symbols.
constexpr std::ptrdiff_t kRoundOutput = 8;

// Decodes symbols from out up to end. While eight bytes of code and a round's output
// remain, each round refills the buffer once (56 bits or more) and takes up
// to four primary entries of at most kHuffmanPrimaryBits bits each from it;
// a code longer than the primary index ends the round. The rest goes one
// symbol at a time.
void DecodeSymbols(DecodeTable table, CodeBits* code, std::uint8_t* out, std::uint8_t* end) {
  while (end - out >= kRoundOutput && code->HasEightBytes()) {
    code->RefillFast();
    int step = 0;
    for (; step < 4; ++step) {
      const HuffmanEntry entry = table.entries[code->Peek(table.primaryMask)];
      if (HuffmanEntry_IsLink(entry)) break;
      StoreSymbols(out, entry);
      out += HuffmanEntry_Count(entry);
      code->Consume(HuffmanEntry_Bits(entry));
    }
    if (step < 4) DecodeOne(table, code, out++);
  }
  while (out < end) DecodeOne(table, code, out++);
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
  const unsigned primaryBits =
      header.decodedSize < kNarrowTableOutput ? kHuffmanNarrowPrimaryBits : kHuffmanPrimaryBits;
  std::vector<HuffmanEntry> table;
  if (!HuffmanTable_Build(nodes, primaryBits, &table)) return kArchiveDecodeFailed;

  CodeBits code(bytes + header.codeStart, blockSize - header.codeStart);
  auto* out = static_cast<std::uint8_t*>(output);
  DecodeSymbols({table.data(), (1u << primaryBits) - 1}, &code, out, out + header.decodedSize);
  if (!code.WithinBlock()) return kArchiveDecodeFailed;
  return decodedSize;
}

}  // namespace RuZiv
