#pragma once
// The lookup tables Huffman codes are decoded with. The primary table is
// indexed by the next primary bits of code (the first code bit in the
// index's least significant bit); each entry gives one to three whole
// symbols, or, for a code that goes on past those bits, links to a subtable
// indexed by the bits that follow. Subtables link on in the same way, so a
// code of any length is found by lookups only.

#include <cstdint>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"

namespace RuZiv {

// Primary index widths: the wide one gives more symbols per entry; the
// narrow one is eight times quicker to build, which pays for short outputs.
inline constexpr unsigned kHuffmanPrimaryBits = 13;
inline constexpr unsigned kHuffmanNarrowPrimaryBits = 10;

// The most symbols a primary entry gives.
inline constexpr unsigned kHuffmanMostEntrySymbols = 3;

// An entry, one 32-bit word, the bits it consumes lowest so that a shift
// by the entry itself consumes them:
//   bits 0-5    the code bits the entry consumes (a link: its table's bits)
//   bits 6-7    the symbol count: 0 = a link, 1 to 3
//   bits 8-31   the symbols, the first in bits 8-15 (a link: bits 8-13 are
//               the subtable's bits, bits 16-31 its start)
using HuffmanEntry = std::uint32_t;

inline unsigned HuffmanEntry_Bits(HuffmanEntry entry) { return entry & 63; }
inline unsigned HuffmanEntry_Count(HuffmanEntry entry) { return (entry >> 6) & 3; }
inline bool HuffmanEntry_IsLink(HuffmanEntry entry) { return (entry & 0xC0) == 0; }
inline std::uint8_t HuffmanEntry_Symbol(HuffmanEntry entry) { return static_cast<std::uint8_t>(entry >> 8); }
// The symbols, the first in the lowest byte.
inline std::uint32_t HuffmanEntry_Symbols(HuffmanEntry entry) { return entry >> 8; }
inline std::uint32_t HuffmanEntry_SubtableStart(HuffmanEntry entry) { return entry >> 16; }
inline unsigned HuffmanEntry_SubtableBits(HuffmanEntry entry) { return (entry >> 8) & 63; }

// Builds the tables of a tree made by Huffman_BuildTree, the primary table
// (primaryBits, at most kHuffmanPrimaryBits) first, the subtables after it,
// and each symbol's code length. False only if the subtables would not fit
// the 16-bit start a link holds, which trees of 16-bit weights never need.
bool HuffmanTable_Build(const HuffmanNode nodes[kHuffmanNodes], unsigned primaryBits,
                        std::vector<HuffmanEntry>* table, std::uint8_t codeLengths[kHuffmanSymbols]);

}  // namespace RuZiv
