#pragma once
// Stores archive members and head blocks in each of the forms the archive
// reader decodes.

#include <cstdint>

#include "library/file/archive/RzArchive_Key.h"
#include "tests/support/archive/archive_codecs.h"

namespace test_support {

enum class MemberForm { kPlain, kLz, kHuffman, kLzHuffman };

struct EncodedMember {
  Bytes stored;  // the stored region, not scrambled
  std::uint64_t dataSize;
  std::uint64_t lzSize;       // kRzaNone when not LZ-coded
  std::uint64_t huffmanSize;  // kRzaNone when not Huffman-coded
};

// huffmanKilobytes: 255 codes the whole member; otherwise only its first and
// last kilobytes x 1024 bytes when it is longer than twice that.
EncodedMember EncodeMember(const Bytes& data, MemberForm form, std::uint8_t huffmanKilobytes);

// The stored head block: Huffman(LZ(head)), or the head itself when plain;
// scrambled with key unless key is null.
Bytes EncodeHead(const Bytes& head, bool plain, const RuZiv::RzaKey* key);

}  // namespace test_support
