#pragma once
// The encoding side of the archive's block codecs: each produces exactly the
// block its decoder in library/file/archive reads. Used by the build tools
// that pack data into the layer's stored forms, and by tests; the player
// itself only decodes.

#include <cstdint>
#include <string>

#include "library/file/packing/RzPack_Bytes.h"

namespace RuZiv {

// A Huffman block of data. The weights are the byte counts, scaled down to
// fit 16 bits (a byte that occurs keeps a weight of at least 1).
PackBytes Huffman_Encode(const PackBytes& data);
// A Huffman block of data coded with the given weights (every byte of data
// has a code: zero-weight leaves get codes too).
PackBytes Huffman_EncodeWithWeights(const PackBytes& data, const std::uint16_t weights[256]);

// An LZ block of data. escape < 0 picks the least frequent byte.
PackBytes Lz_Encode(const PackBytes& data, int escape = -1);

// A base64 blob of data: the 6-character length prefix, then the groups,
// with no fill characters.
std::string Base64Blob_Encode(const PackBytes& data);

}  // namespace RuZiv
