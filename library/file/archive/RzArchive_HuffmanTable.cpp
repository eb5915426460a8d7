#include "library/file/archive/RzArchive_HuffmanTable.h"

#include <algorithm>

namespace RuZiv {

namespace {

constexpr int kRoot = kHuffmanNodes - 1;
// Subtables are indexed by at most this many further bits; deeper codes link on.
constexpr int kSubtableBits = 8;
constexpr std::size_t kMostEntries = 0x10000;

HuffmanEntry SymbolEntry(int symbol, unsigned bits) {
  return bits | 1u << 6 | static_cast<HuffmanEntry>(symbol) << 8;
}

HuffmanEntry LinkEntry(std::size_t start, unsigned tableBits, unsigned subtableBits) {
  return tableBits | subtableBits << 8 | static_cast<HuffmanEntry>(start) << 16;
}

// A node to place in a table: its code bits from the table's node (the
// first in bit 0) and their count.
struct Pending {
  int node;
  std::uint32_t code;
  unsigned length;

  static std::uint64_t Pack(int node, std::uint32_t code, unsigned length) {
    return static_cast<std::uint64_t>(node) | std::uint64_t{code} << 16 | std::uint64_t{length} << 48;
  }
  static Pending Unpack(std::uint64_t packed) {
    return {static_cast<int>(packed & 0xFFFF), static_cast<std::uint32_t>(packed >> 16) & 0xFFFFFFFF,
            static_cast<unsigned>(packed >> 48)};
  }
};

class TableBuilder {
 public:
  TableBuilder(const HuffmanNode* nodes, std::vector<HuffmanEntry>* table) : nodes_(nodes), table_(table) {
    // Children are made before their parents, so one pass upwards gives
    // every node the length of its longest code below it.
    std::fill(heights_, heights_ + kHuffmanSymbols, 0);
    for (int node = kHuffmanSymbols; node < kHuffmanNodes; ++node) {
      heights_[node] = 1 + std::max(heights_[nodes[node].child[0]], heights_[nodes[node].child[1]]);
    }
  }

  // Appends the table of the codes below node, indexed by their next bits
  // (bits), and fills it. False when the table outgrows a link's reach.
  bool Fill(int node, unsigned bits) {
    const std::size_t start = table_->size();
    const std::size_t size = std::size_t{1} << bits;
    if (start + size > kMostEntries) return false;
    table_->resize(start + size);
    // The nodes still to place, each packed into one word so that a pop
    // reads back what a single store wrote (a struct's separate stores
    // cannot be forwarded to one wide load, which stalls every pop).
    std::uint64_t stack[2 * (kHuffmanPrimaryBits + 1)];
    int depth = 0;
    stack[depth++] = Pending::Pack(node, 0, 0);
    while (depth > 0) {
      const Pending at = Pending::Unpack(stack[--depth]);
      if (at.node < kHuffmanSymbols) {
        const HuffmanEntry entry = SymbolEntry(at.node, at.length);
        for (std::size_t index = at.code; index < size; index += std::size_t{1} << at.length) {
          (*table_)[start + index] = entry;
        }
      } else if (at.length == bits) {
        const auto subtableBits = static_cast<unsigned>(std::min(heights_[at.node], kSubtableBits));
        const std::size_t subtable = table_->size();
        if (!Fill(at.node, subtableBits)) return false;
        (*table_)[start + at.code] = LinkEntry(subtable, bits, subtableBits);
      } else {
        for (std::uint32_t side = 0; side < 2; ++side) {
          stack[depth++] =
              Pending::Pack(nodes_[at.node].child[side], at.code | side << at.length, at.length + 1);
        }
      }
    }
    return true;
  }

  // Where a symbol's whole code leaves room for the next ones' in the
  // primary index, the entry gives them too. The entry at the index
  // shifted past the first code is smaller (index 0 excepted: it is its
  // own, still one symbol there, so it gives at most two), so upwards it is
  // already combined and starts with the symbols that follow; they are
  // taken while their codes fit the bits the index knows.
  void CombinePrimarySymbols(unsigned primaryBits, const std::uint8_t codeLengths[kHuffmanSymbols]) {
    std::vector<HuffmanEntry>& table = *table_;
    for (std::uint32_t index = 0; index < 1u << primaryBits; ++index) {
      const HuffmanEntry first = table[index];
      if (HuffmanEntry_Count(first) != 1) continue;
      const unsigned firstBits = HuffmanEntry_Bits(first);
      const HuffmanEntry next = table[index >> firstBits];
      // Selects rather than branches: which symbols fit varies from one
      // index to the next.
      const unsigned nextCount = HuffmanEntry_Count(next);
      const std::uint32_t second = HuffmanEntry_Symbols(next) & 0xFF;
      const std::uint32_t third = HuffmanEntry_Symbols(next) >> 8 & 0xFF;
      const unsigned withSecond = firstBits + codeLengths[second];
      const unsigned withThird = withSecond + codeLengths[third];
      const bool takeSecond = nextCount >= 1 && withSecond <= primaryBits;
      const bool takeThird = takeSecond && nextCount >= 2 && withThird <= primaryBits;
      const unsigned bits = takeThird ? withThird : takeSecond ? withSecond : firstBits;
      const unsigned count = 1 + takeSecond + takeThird;
      const std::uint32_t symbols =
          HuffmanEntry_Symbols(first) | (takeSecond ? second << 8 : 0) | (takeThird ? third << 16 : 0);
      table[index] = bits | count << 6 | symbols << 8;
    }
  }

 private:
  const HuffmanNode* nodes_;
  std::vector<HuffmanEntry>* table_;
  int heights_[kHuffmanNodes];
};

// Code lengths are leaf depths; a parent is always made after its
// children, so one pass downwards from the root gives every depth.
void CodeLengths(const HuffmanNode nodes[kHuffmanNodes], std::uint8_t codeLengths[kHuffmanSymbols]) {
  std::uint8_t depths[kHuffmanNodes];
  depths[kRoot] = 0;
  for (int node = kRoot - 1; node >= 0; --node) {
    depths[node] = static_cast<std::uint8_t>(depths[nodes[node].parent] + 1);
  }
  std::copy(depths, depths + kHuffmanSymbols, codeLengths);
}

}  // namespace

bool HuffmanTable_Build(const HuffmanNode nodes[kHuffmanNodes], unsigned primaryBits,
                        std::vector<HuffmanEntry>* table, std::uint8_t codeLengths[kHuffmanSymbols]) {
  table->clear();
  CodeLengths(nodes, codeLengths);
  TableBuilder builder(nodes, table);
  if (!builder.Fill(kRoot, primaryBits)) return false;
  builder.CombinePrimarySymbols(primaryBits, codeLengths);
  return true;
}

}  // namespace RuZiv
