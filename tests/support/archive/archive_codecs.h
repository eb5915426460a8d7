#pragma once
// Encoders producing exactly the blocks the archive decoders read, so that
// tests (and the tools building sample archives) need no binary fixtures.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A Huffman block of data. The weights are the byte counts, scaled down to
// fit 16 bits (a byte that occurs keeps a weight of at least 1).
Bytes HuffmanEncode(const Bytes& data);
// A Huffman block of data coded with the given weights (every byte of data
// must have a code, which it always has: zero-weight leaves get codes too).
Bytes HuffmanEncodeWithWeights(const Bytes& data, const std::uint16_t weights[256]);

// An LZ block of data. escape < 0 picks the least frequent byte.
Bytes LzEncode(const Bytes& data, int escape = -1);

// A base64 blob of data.
std::string Base64BlobEncode(const Bytes& data);

}  // namespace test_support
