#pragma once
// The lookup tables Huffman codes are decoded with. The primary table is
// indexed by the next primary bits of code (the first code bit in the
// index's least significant bit); each entry gives one or two whole
// symbols, or, for a code that goes on past those bits, links to a subtable
// indexed by the bits that follow. Subtables link on in the same way, so a
// code of any length is found by lookups only.

#include <cstdint>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"

namespace RuZiv {

// Primary index widths: the wide one pairs more symbols; the narrow one is
// four times quicker to build, which pays for short outputs.
inline constexpr unsigned kHuffmanPrimaryBits = 12;
inline constexpr unsigned kHuffmanNarrowPrimaryBits = 10;

// An entry, one 32-bit word, the bits it consumes lowest so that a shift
// by the entry itself consumes them:
//   bits 0-5    the code bits the entry consumes (a link: its table's bits)
//   bits 6-7    the symbol count: 0 = a link, 1 or 2
//   bits 8-13   the first symbol's code bits (a link: the subtable's bits)
//   bits 16-23  the first symbol (a link: bits 16-31 are the subtable's start)
//   bits 24-31  the second symbol of a pair
using HuffmanEntry = std::uint32_t;

inline unsigned HuffmanEntry_Bits(HuffmanEntry entry) { return entry & 63; }
inline unsigned HuffmanEntry_Count(HuffmanEntry entry) { return (entry >> 6) & 3; }
inline bool HuffmanEntry_IsLink(HuffmanEntry entry) { return (entry & 0xC0) == 0; }
inline unsigned HuffmanEntry_FirstBits(HuffmanEntry entry) { return (entry >> 8) & 63; }
inline std::uint8_t HuffmanEntry_Symbol(HuffmanEntry entry) { return static_cast<std::uint8_t>(entry >> 16); }
inline std::uint8_t HuffmanEntry_SecondSymbol(HuffmanEntry entry) { return static_cast<std::uint8_t>(entry >> 24); }
inline std::uint32_t HuffmanEntry_SubtableStart(HuffmanEntry entry) { return entry >> 16; }
inline unsigned HuffmanEntry_SubtableBits(HuffmanEntry entry) { return HuffmanEntry_FirstBits(entry); }

// Builds the tables of a tree made by Huffman_BuildTree, the primary table
// (primaryBits, at most kHuffmanPrimaryBits) first, the subtables after it. False only if the subtables would not fit
// the 16-bit start a link holds, which trees of 16-bit weights never need.
bool HuffmanTable_Build(const HuffmanNode nodes[kHuffmanNodes], unsigned primaryBits,
                        std::vector<HuffmanEntry>* table);

}  // namespace RuZiv
