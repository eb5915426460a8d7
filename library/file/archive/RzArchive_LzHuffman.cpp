#include "library/file/archive/RzArchive_LzHuffman.h"

#include <algorithm>
#include <cstring>

#include "library/file/archive/RzArchive_HuffmanReader.h"
#include "library/file/archive/RzArchive_Lz.h"

namespace RuZiv {

namespace {

// LZ code decoded per piece: small enough to stay in cache until the LZ
// stage reads it back, large enough that hand-overs cost little (8 KiB
// pieces measured slower).
constexpr std::size_t kPieceBytes = 32 * 1024;

}  // namespace

std::int64_t LzHuffman_Decode(const void* block, std::size_t blockSize, std::uint64_t lzSize, void* output,
                              std::size_t outputSize) {
  HuffmanSymbolReader huffman;
  if (!huffman.ReadHeader(static_cast<const std::uint8_t*>(block), blockSize)) return kArchiveDecodeFailed;
  if (huffman.DecodedSize() != lzSize || lzSize < kLzHeaderSize || !huffman.BuildTables()) {
    return kArchiveDecodeFailed;
  }

  // The piece, after the few bytes of an escaped code the last piece ended in.
  std::uint8_t buffer[kLzLongestCopyCode + kPieceBytes];
  std::uint8_t* const piece = buffer + kLzLongestCopyCode;
  std::uint64_t symbolsLeft = lzSize;
  auto decodePiece = [&]() {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(symbolsLeft, kPieceBytes));
    huffman.Decode(piece, piece + size);
    symbolsLeft -= size;
    return size;
  };

  std::size_t pieceSize = decodePiece();
  const LzHeader header = Lz_ReadHeader(piece);
  if (header.storedSize < kLzHeaderSize || header.storedSize > lzSize || header.decodedSize > outputSize) {
    return kArchiveDecodeFailed;
  }
  LzCodeDecoder lz(header.escape, static_cast<std::uint8_t*>(output), header.decodedSize);
  // LZ code bytes not yet handed to the LZ stage, and where they start.
  std::uint64_t codeLeft = header.storedSize - kLzHeaderSize;
  const std::uint8_t* code = piece + kLzHeaderSize;
  std::size_t codeSize = pieceSize - kLzHeaderSize;
  for (;;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(codeSize, codeLeft));
    const bool last = size == codeLeft;
    const std::ptrdiff_t used = lz.Feed(code, size, last);
    if (used < 0) return kArchiveDecodeFailed;
    codeLeft -= static_cast<std::uint64_t>(used);
    if (last) break;
    // The unused end of the piece (an escaped code cut off) goes in front
    // of the next piece.
    const std::size_t kept = size - static_cast<std::size_t>(used);
    std::memmove(piece - kept, code + used, kept);
    pieceSize = decodePiece();
    code = piece - kept;
    codeSize = kept + pieceSize;
  }
  // The Huffman symbols past the LZ block's stored size are still decoded:
  // they must lie within the Huffman block as well.
  while (symbolsLeft > 0) decodePiece();
  if (!huffman.WithinBlock()) return kArchiveDecodeFailed;
  return lz.Written() == header.decodedSize ? static_cast<std::int64_t>(header.decodedSize) : kArchiveDecodeFailed;
}

}  // namespace RuZiv
