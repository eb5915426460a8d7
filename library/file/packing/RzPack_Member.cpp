/*
 * Encodes members and heads by running LZ first and Huffman over its result, each step optional
 * for a member. HuffmanStore decides between whole and partial coding by the size it is given,
 * which is the LZ size when both are used.
 */
#include "library/file/packing/RzPack_Member.h"

#include "library/file/archive/RzArchive_Format.h"
#include "library/file/archive/RzArchive_Member.h"
#include "library/file/packing/RzPack_Codecs.h"

namespace RuZiv {

namespace {

// The Huffman block of coded, and the plain middle when the form is partial.
PackBytes HuffmanStore(const PackBytes& coded, std::uint8_t huffmanKilobytes, std::uint64_t* huffmanSize) {
  if (!RzaMember_IsPartial(coded.size(), huffmanKilobytes)) {
    PackBytes block = Huffman_Encode(coded);
    *huffmanSize = block.size();
    return block;
  }
  // With 1 kilobyte and 5000 bytes, the first and last 1024 are joined into one Huffman block and
  // the 2952 between follow it unchanged. huffmanSize counts the block alone.
  const std::size_t edge = std::size_t{huffmanKilobytes} * 1024;
  PackBytes edges(coded.begin(), coded.begin() + edge);
  edges.insert(edges.end(), coded.end() - edge, coded.end());
  PackBytes stored = Huffman_Encode(edges);
  *huffmanSize = stored.size();
  stored.insert(stored.end(), coded.begin() + edge, coded.end() - edge);
  return stored;
}

}  // namespace

RzaEncodedMember RzaMember_Encode(const PackBytes& data, RzaMemberForm form, std::uint8_t huffmanKilobytes) {
  RzaEncodedMember member{{}, data.size(), kRzaNone, kRzaNone};
  const bool lz = form == RzaMemberForm::kLz || form == RzaMemberForm::kLzHuffman;
  const bool huffman = form == RzaMemberForm::kHuffman || form == RzaMemberForm::kLzHuffman;
  PackBytes coded = lz ? Lz_Encode(data) : data;
  if (lz) member.lzSize = coded.size();
  member.stored = huffman ? HuffmanStore(coded, huffmanKilobytes, &member.huffmanSize) : coded;
  return member;
}

PackBytes RzaHead_Encode(const PackBytes& head, bool plain, const RzaKey* key) {
  PackBytes stored = plain ? head : Huffman_Encode(Lz_Encode(head));
  // Scrambling comes last, over the stored bytes, so a reader has to undo it first.
  if (key != nullptr) RzaKey_XorData(stored.data(), *key, stored.size(), 0);
  return stored;
}

}  // namespace RuZiv
