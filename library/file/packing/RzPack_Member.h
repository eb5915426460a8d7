#pragma once
// Stores archive members and head blocks in each of the forms the archive
// reader decodes.

#include <cstdint>

#include "library/file/archive/RzArchive_Key.h"
#include "library/file/packing/RzPack_Bytes.h"

namespace RuZiv {

enum class RzaMemberForm { kPlain, kLz, kHuffman, kLzHuffman };

struct RzaEncodedMember {
  PackBytes stored;  // the stored region, not scrambled
  std::uint64_t dataSize;
  std::uint64_t lzSize;       // kRzaNone when not LZ-coded
  std::uint64_t huffmanSize;  // kRzaNone when not Huffman-coded
};

// huffmanKilobytes: 255 codes the whole member; otherwise only its first and
// last kilobytes x 1024 bytes when it is longer than twice that.
RzaEncodedMember RzaMember_Encode(const PackBytes& data, RzaMemberForm form, std::uint8_t huffmanKilobytes);

// The stored head block: Huffman(LZ(head)), or the head itself when plain;
// scrambled with key unless key is null.
PackBytes RzaHead_Encode(const PackBytes& head, bool plain, const RzaKey* key);

}  // namespace RuZiv
