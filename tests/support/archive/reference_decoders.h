#pragma once
// Plain decoders written straight from the block formats, one bit or one
// byte at a time, for tests to hold the fast archive decoders against.

#include <cstdint>

#include "library/file/archive/RzArchive_Huffman.h"
#include "tests/support/archive/archive_codecs.h"

namespace test_support {

// The tree as the format defines it: for each merge two scans over the
// parentless nodes for the smallest weights, the lowest index winning among
// equals.
void ReferenceHuffmanTree(const std::uint16_t weights[256], RuZiv::HuffmanNode nodes[RuZiv::kHuffmanNodes]);

// The outcome of a reference decode: the decoded bytes, or failed.
struct ReferenceResult {
  bool failed;
  Bytes bytes;
  std::uint64_t codeBits = 0;  // Huffman: the code bits the symbols took
};

// A Huffman block walked bit by bit from the root for every symbol; fails
// when the header or the code runs past the block.
ReferenceResult ReferenceHuffmanDecode(const Bytes& block);

// An LZ block copied byte by byte; fails where Lz_Decode documents it does
// (stored size outside the block, a truncated copy code, a copy reaching
// before the output's start, output other than the decoded size).
ReferenceResult ReferenceLzDecode(const Bytes& block);

}  // namespace test_support
