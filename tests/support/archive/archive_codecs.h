#pragma once
// The layer's block encoders under the names the tests use, so that tests
// (and the tools building sample archives) need no binary fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include "library/file/packing/RzPack_Codecs.h"

namespace test_support {

using Bytes = RuZiv::PackBytes;

inline Bytes HuffmanEncode(const Bytes& data) { return RuZiv::Huffman_Encode(data); }
inline Bytes HuffmanEncodeWithWeights(const Bytes& data, const std::uint16_t weights[256]) {
  return RuZiv::Huffman_EncodeWithWeights(data, weights);
}
inline Bytes LzEncode(const Bytes& data, int escape = -1) { return RuZiv::Lz_Encode(data, escape); }
inline std::string Base64BlobEncode(const Bytes& data) { return RuZiv::Base64Blob_Encode(data); }

}  // namespace test_support
