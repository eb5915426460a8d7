#include "library/file/archive/RzArchive_LzHuffman.h"

#include <algorithm>
#include <cstring>

#include "library/file/archive/RzArchive_HuffmanReader.h"
#include "library/file/archive/RzArchive_Lz.h"

namespace RuZiv {

namespace {

// A piece, after room for the few bytes of an escaped code the previous
// piece ended in.
struct Piece {
  std::uint8_t bytes[kLzLongestCopyCode + kLzHuffmanPieceBytes];

  std::uint8_t* Start() { return bytes + kLzLongestCopyCode; }
};

// The Huffman symbols not yet decoded, handed out a piece at a time.
class Symbols {
 public:
  Symbols(HuffmanSymbolReader* huffman, std::uint64_t count) : huffman_(huffman), left_(count) {}

  // A stretch for the next piece's symbols, to be decoded into piece.
  HuffmanStretch NextPiece(Piece* piece) {
    const std::size_t size = Take();
    return huffman_->Start(piece->Start(), piece->Start() + size);
  }

  // Decodes the next piece's symbols into piece; their count.
  std::size_t DecodePiece(Piece* piece) {
    const std::size_t size = Take();
    huffman_->Decode(piece->Start(), piece->Start() + size);
    return size;
  }

  bool AnyLeft() const { return left_ > 0; }

 private:
  std::size_t Take() {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kLzHuffmanPieceBytes));
    left_ -= size;
    huffman_->Prepare(size);
    return size;
  }

  HuffmanSymbolReader* huffman_;
  std::uint64_t left_;
};

// Takes the LZ code under cursor while the Huffman stage decodes the next
// piece, a round of one and two steps of the other in turn (of one to three
// steps, two measured best: a round gives four to twelve code bytes, a step
// takes one to six): the Huffman stage waits on each table lookup before
// the next, and the LZ stage's work fills those waits.
[[gnu::always_inline]] inline LzStepResult TakeCodeWhileDecoding(LzCodeCursor* lz, HuffmanStretch* next) {
  LzStepResult result = LzStepResult::kGoOn;
  while (next->Round()) {
    result = LzCode_Step(lz);
    if (result == LzStepResult::kGoOn) result = LzCode_Step(lz);
    if (result != LzStepResult::kGoOn) break;
  }
  while (result == LzStepResult::kGoOn) result = LzCode_Step(lz);
  if (result == LzStepResult::kDamaged) return result;
  while (next->Round()) {
  }
  next->Finish();
  return result;
}

}  // namespace

std::int64_t LzHuffman_Decode(const void* block, std::size_t blockSize, std::uint64_t lzSize, void* output,
                              std::size_t outputSize) {
  RzaInputWindow window(static_cast<const std::uint8_t*>(block), blockSize);
  return LzHuffman_DecodeFrom(&window, lzSize, output, outputSize);
}

std::int64_t LzHuffman_DecodeFrom(RzaInputWindow* window, std::uint64_t lzSize, void* output,
                                  std::size_t outputSize) {
  HuffmanSymbolReader huffman;
  if (!huffman.ReadHeader(window)) return kArchiveDecodeFailed;
  if (huffman.DecodedSize() != lzSize || lzSize < kLzHeaderSize || !huffman.BuildTables()) {
    return kArchiveDecodeFailed;
  }

  // The LZ stage takes one piece while the Huffman stage fills the other.
  Piece pieces[2];
  Symbols symbols(&huffman, lzSize);
  Piece* current = &pieces[0];
  Piece* next = &pieces[1];

  const std::size_t firstSize = symbols.DecodePiece(current);
  const LzHeader header = Lz_ReadHeader(current->Start());
  if (header.storedSize < kLzHeaderSize || header.storedSize > lzSize || header.decodedSize > outputSize) {
    return kArchiveDecodeFailed;
  }
  LzCodeDecoder lz(header.escape, static_cast<std::uint8_t*>(output), header.decodedSize);
  // LZ code bytes not yet handed to the LZ stage, and where they start.
  std::uint64_t codeLeft = header.storedSize - kLzHeaderSize;
  const std::uint8_t* code = current->Start() + kLzHeaderSize;
  std::size_t codeSize = firstSize - kLzHeaderSize;
  for (;;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(codeSize, codeLeft));
    const bool last = size == codeLeft;
    LzCodeCursor cursor = lz.Start(code, size, last);
    HuffmanStretch stretch = symbols.NextPiece(next);
    const LzStepResult result = TakeCodeWhileDecoding(&cursor, &stretch);
    if (result == LzStepResult::kDamaged) return kArchiveDecodeFailed;
    lz.Keep(cursor);
    huffman.Keep(stretch);
    const auto used = static_cast<std::size_t>(cursor.in - code);
    codeLeft -= used;
    if (last) break;
    // The unused end of the piece (an escaped code cut off) goes in front
    // of the next piece.
    const std::size_t kept = size - used;
    std::memmove(next->Start() - kept, code + used, kept);
    code = next->Start() - kept;
    codeSize = kept + static_cast<std::size_t>(stretch.end - next->Start());
    std::swap(current, next);
  }
  // The Huffman symbols past the LZ block's stored size are still decoded:
  // they must lie within the Huffman block as well.
  while (symbols.AnyLeft()) symbols.DecodePiece(next);
  if (!huffman.WithinBlock()) return kArchiveDecodeFailed;
  return lz.Written() == header.decodedSize ? static_cast<std::int64_t>(header.decodedSize)
                                            : kArchiveDecodeFailed;
}

}  // namespace RuZiv
