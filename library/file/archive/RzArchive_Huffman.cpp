#include "library/file/archive/RzArchive_Huffman.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "library/file/archive/RzArchive_HuffmanReader.h"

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

namespace {

// The symbols in (weight, symbol) order: a stable counting sort by the low
// weight byte, then by the high one.
void SortLeavesByWeight(const std::uint16_t weights[kHuffmanSymbols], int leaves[kHuffmanSymbols]) {
  int byLowByte[kHuffmanSymbols];
  int lowStart[257] = {};
  int highStart[257] = {};
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    ++lowStart[(weights[symbol] & 0xFF) + 1];
    ++highStart[(weights[symbol] >> 8) + 1];
  }
  for (int byte = 0; byte < 256; ++byte) {
    lowStart[byte + 1] += lowStart[byte];
    highStart[byte + 1] += highStart[byte];
  }
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) byLowByte[lowStart[weights[symbol] & 0xFF]++] = symbol;
  for (const int symbol : byLowByte) leaves[highStart[weights[symbol] >> 8]++] = symbol;
}

}  // namespace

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
  SortLeavesByWeight(weights, leaves);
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

// Header bits, most significant bit of each byte first, through a 64-bit
// buffer whose valid bits are its top `count` bits. Bits below them are
// either zero or the true bits that follow.
class HeaderBits {
 public:
  HeaderBits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // Reads count (1-32) bits.
  std::uint32_t Read(unsigned count) {
    if (count_ < count) Refill();
    const auto value = static_cast<std::uint32_t>(buffer_ >> (64 - count));
    buffer_ <<= count;
    count_ -= count;
    consumed_ += count;
    return value;
  }

  // Reads count (1-64) bits.
  std::uint64_t ReadWide(unsigned count) {
    if (count <= 32) return Read(count);
    const std::uint64_t high = Read(count - 32);
    return high << 32 | Read(32);
  }

  // True when the bits read went past the block; the missing bits read 0.
  bool Overrun() const { return consumed_ > std::uint64_t{size_} * 8; }
  // The first byte no bit read touched.
  std::size_t End() const { return static_cast<std::size_t>((consumed_ + 7) / 8); }

 private:
  // Tops the buffer up to at least 57 bits.
  void Refill() {
    if (next_ + 8 <= size_) {
      std::uint64_t bytes;
      std::memcpy(&bytes, data_ + next_, sizeof bytes);
      if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
      buffer_ |= bytes >> count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      buffer_ |= byte << (56 - count_);
      count_ += 8;
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  std::uint64_t consumed_ = 0;
};

// A width-prefixed size: 6 bits of width - 1, then width bits of value.
std::uint64_t ReadSizedField(HeaderBits* bits) { return bits->ReadWide(bits->Read(6) + 1); }

// Symbols decoded from a window between two checks that it holds their
// code: a few kilobytes of code bits, small beside a window.
constexpr std::size_t kHuffmanWindowStretch = 32 * 1024;

// Outputs shorter than this decode through the narrow primary table: below
// it the time to build the wide one outweighs the symbols it combines.
constexpr std::uint64_t kNarrowTableOutput = 32 * 1024;

// Follows the links from a primary entry down to the symbol's entry,
// consuming the bits of each table passed. The buffer holds at least the
// primary bits on entry.
HuffmanEntry FollowLinks(const HuffmanEntry* table, HuffmanEntry entry, HuffmanCodeBits* code) {
  while (HuffmanEntry_IsLink(entry)) {
    code->Consume(HuffmanEntry_Bits(entry));
    const unsigned bits = HuffmanEntry_SubtableBits(entry);
    if (code->Count() < bits) code->Refill();
    entry = table[HuffmanEntry_SubtableStart(entry) + code->Peek((1u << bits) - 1)];
  }
  return entry;
}

}  // namespace

void HuffmanStretch::DecodeOne(const HuffmanEntry* entries, std::uint32_t primaryMask,
                               const std::uint8_t* codeLengths, HuffmanCodeBits* code, std::uint8_t* at) {
  code->Refill();
  const HuffmanEntry entry = FollowLinks(entries, entries[code->Peek(primaryMask)], code);
  const std::uint8_t symbol = HuffmanEntry_Symbol(entry);
  *at = symbol;
  code->Consume(HuffmanEntry_Count(entry) == 1 ? HuffmanEntry_Bits(entry) : codeLengths[symbol]);
}

bool HuffmanSymbolReader::ReadHeader(RzaInputWindow* window) {
  window_ = window;
  const std::uint8_t* block = window->Begin();
  const auto blockSize = static_cast<std::size_t>(window->End() - block);
  HeaderBits bits(block, blockSize);
  decodedSize_ = ReadSizedField(&bits);
  ReadSizedField(&bits);  // coded size, not needed to decode
  std::uint16_t weight = 0;
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    const unsigned width = (bits.Read(3) + 1) * 2;
    const bool negative = bits.Read(1) != 0;
    const auto value = static_cast<std::uint16_t>(bits.Read(width));
    if (symbol == 0) {
      weight = value;
    } else {
      weight = static_cast<std::uint16_t>(negative ? weight - value : weight + value);
    }
    weights_[symbol] = weight;
  }
  if (bits.Overrun()) return false;
  if (decodedSize_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const std::size_t codeStart = bits.End();
  code_ = HuffmanCodeBits(block + codeStart, blockSize - codeStart);
  return true;
}

bool HuffmanSymbolReader::BuildTables() {
  HuffmanNode nodes[kHuffmanNodes];
  Huffman_BuildTree(weights_, nodes);
  const unsigned primaryBits = decodedSize_ < kNarrowTableOutput ? kHuffmanNarrowPrimaryBits : kHuffmanPrimaryBits;
  primaryMask_ = (1u << primaryBits) - 1;
  if (!HuffmanTable_Build(nodes, primaryBits, &table_, codeLengths_)) return false;
  longestCode_ = *std::max_element(std::begin(codeLengths_), std::end(codeLengths_));
  return true;
}

HuffmanStretch HuffmanSymbolReader::Start(std::uint8_t* out, std::uint8_t* end) const {
  return {table_.data(), primaryMask_, codeLengths_, code_, out, end};
}

void HuffmanSymbolReader::Decode(std::uint8_t* out, std::uint8_t* end) {
  // The stretch in a local: a store of a symbol byte could alias a member
  // and would make the compiler reload the bit buffer after it.
  HuffmanStretch stretch = Start(out, end);
  while (stretch.Round()) {
  }
  stretch.Finish();
  Keep(stretch);
}

std::int64_t Huffman_DecodeFrom(RzaInputWindow* window, void* output, std::size_t outputSize) {
  HuffmanSymbolReader reader;
  if (!reader.ReadHeader(window)) return kArchiveDecodeFailed;
  const auto decodedSize = static_cast<std::int64_t>(reader.DecodedSize());
  if (output == nullptr) return decodedSize;
  if (reader.DecodedSize() > outputSize || !reader.BuildTables()) return kArchiveDecodeFailed;
  auto* out = static_cast<std::uint8_t*>(output);
  std::uint8_t* const end = out + reader.DecodedSize();
  // A window short of the block's end is taken a stretch of symbols at a
  // time; the last window, and so a block wholly in memory, in one.
  while (out < end) {
    const auto size = window->Last() ? static_cast<std::size_t>(end - out)
                                     : std::min<std::size_t>(end - out, kHuffmanWindowStretch);
    reader.Prepare(size);
    reader.Decode(out, out + size);
    out += size;
  }
  return reader.WithinBlock() ? decodedSize : kArchiveDecodeFailed;
}

std::int64_t Huffman_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize) {
  RzaInputWindow window(static_cast<const std::uint8_t*>(block), blockSize);
  return Huffman_DecodeFrom(&window, output, outputSize);
}

}  // namespace RuZiv
