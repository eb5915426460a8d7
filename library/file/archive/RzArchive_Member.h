#pragma once
// The stored forms of archive members (plain, LZ, Huffman whole or partial,
// LZ + Huffman) and of the head block, and their decoding.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"
#include "library/file/archive/RzArchive_Format.h"
#include "library/file/archive/RzArchive_InputWindow.h"
#include "library/file/archive/RzArchive_Key.h"

namespace RuZiv {

// True when only the first and last kilobytes x 1024 bytes of a coded
// length are Huffman-coded and the middle is stored plain.
bool RzaMember_IsPartial(std::uint64_t codedLength, std::uint8_t huffmanKilobytes);
// Bytes of the member's stored region; kRzaNone when the sizes contradict
// each other.
std::uint64_t RzaMember_StoredSize(const RzaFileEntry& entry, std::uint8_t huffmanKilobytes);
// Scrambles or unscrambles a member's stored region in place: its first byte
// has key position dataSize.
void RzaMember_Xor(void* region, std::size_t size, const RzaKey& memberKey, std::uint64_t dataSize);
// True when the stored region is one coded block: LZ, or Huffman-coded
// whole (LZ + Huffman included), not partial.
bool RzaMember_IsOneBlock(const RzaFileEntry& entry, std::uint8_t huffmanKilobytes);
// Decodes a member whose stored region is one coded block (the window's
// block, RzaMember_StoredSize bytes), as RzaMember_Decode would.
std::int64_t RzaMember_DecodeFrom(RzaInputWindow* window, const RzaFileEntry& entry, std::uint8_t* output,
                                  std::size_t outputSize);
// Decodes an unscrambled stored region into the member's dataSize bytes.
// The result is dataSize, or kArchiveDecodeFailed when the region is damaged
// or output holds fewer than dataSize bytes.
std::int64_t RzaMember_Decode(const std::uint8_t* region, std::size_t regionSize, const RzaFileEntry& entry,
                              std::uint8_t huffmanKilobytes, std::uint8_t* output, std::size_t outputSize);

// Decodes the stored head block (unscrambling it in place first unless the
// header says it is not scrambled) into headSize bytes of head.
// kArchiveDecodeFailed when the block is damaged or shorter than the head.
std::int64_t RzaHead_Decode(std::uint8_t* stored, std::size_t storedSize, const RzaHeader& header,
                            const RzaKey& archiveKey, std::uint8_t* head, std::size_t headSize);

}  // namespace RuZiv
