/*
 * Encodes archive members and heads for tests. A member goes through LZ first when its form asks
 * for it, then through Huffman, whole or only at its two ends, and the size after each step is
 * recorded.
 */
#include "tests/support/archive/member_encoder.h"

#include "library/file/archive/RzArchive_Format.h"
#include "library/file/archive/RzArchive_Member.h"

namespace test_support {

namespace {

// The Huffman block of coded, and the plain middle when the form is partial.
Bytes HuffmanStore(const Bytes& coded, std::uint8_t huffmanKilobytes, std::uint64_t* huffmanSize) {
  if (!RuZiv::RzaMember_IsPartial(coded.size(), huffmanKilobytes)) {
    Bytes block = HuffmanEncode(coded);
    *huffmanSize = block.size();
    return block;
  }
  // With huffmanKilobytes at 1 and 5000 coded bytes in partial form, the first and last 1024 are
  // encoded as one 2048-byte block and the middle 2952 follow unchanged. huffmanSize covers only
  // the block.
  const std::size_t edge = std::size_t{huffmanKilobytes} * 1024;
  Bytes edges(coded.begin(), coded.begin() + edge);
  edges.insert(edges.end(), coded.end() - edge, coded.end());
  Bytes stored = HuffmanEncode(edges);
  *huffmanSize = stored.size();
  stored.insert(stored.end(), coded.begin() + edge, coded.end() - edge);
  return stored;
}

}  // namespace

EncodedMember EncodeMember(const Bytes& data, MemberForm form, std::uint8_t huffmanKilobytes) {
  // kRzaNone stays in the size of a step that is not taken.
  EncodedMember member{{}, data.size(), RuZiv::kRzaNone, RuZiv::kRzaNone};
  const bool lz = form == MemberForm::kLz || form == MemberForm::kLzHuffman;
  const bool huffman = form == MemberForm::kHuffman || form == MemberForm::kLzHuffman;
  Bytes coded = lz ? LzEncode(data) : data;
  if (lz) member.lzSize = coded.size();
  member.stored = huffman ? HuffmanStore(coded, huffmanKilobytes, &member.huffmanSize) : coded;
  return member;
}

Bytes EncodeHead(const Bytes& head, bool plain, const RuZiv::RzaKey* key) {
  Bytes stored = plain ? head : HuffmanEncode(LzEncode(head));
  // The key goes on last, over the bytes as stored.
  if (key != nullptr) RuZiv::RzaKey_XorData(stored.data(), *key, stored.size(), 0);
  return stored;
}

}  // namespace test_support
