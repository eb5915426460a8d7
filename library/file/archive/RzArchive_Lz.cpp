/*
 * Decodes an LZ block by running LzCode_Step over the code that follows its header. Lz_DecodeFrom
 * feeds the decoder one window at a time and slides the window past what was used; Lz_Decode does
 * the same over a single window holding the whole block. The decoder carries the output position
 * and last copy distance from piece to piece, so a copy may reach back into output of earlier
 * pieces.
 */
#include "library/file/archive/RzArchive_Lz.h"

#include <algorithm>

namespace RuZiv {

LzHeader Lz_ReadHeader(const std::uint8_t* bytes) {
  return {lz_step::ReadU32(bytes), lz_step::ReadU32(bytes + 4), bytes[8]};
}

LzCodeCursor LzCodeDecoder::Start(const std::uint8_t* code, std::size_t size, bool last) const {
  // Before the last piece an escaped code starts only with more than 5 bytes left, enough for the
  // longest form's 6.
  const std::size_t keep = last ? 0 : kLzLongestCopyCode - 1;
  return {code, code + size, keep, escape_, output_, decodedSize_, written_, lastDistance_};
}

void LzCodeDecoder::Keep(const LzCodeCursor& cursor) {
  written_ = cursor.written;
  lastDistance_ = cursor.lastDistance;
}

std::ptrdiff_t LzCodeDecoder::Feed(const std::uint8_t* code, std::size_t size, bool last) {
  LzCodeCursor cursor = Start(code, size, last);
  LzStepResult result;
  do {
    result = LzCode_Step(&cursor);
  } while (result == LzStepResult::kGoOn);
  Keep(cursor);
  return result == LzStepResult::kDamaged ? -1 : cursor.in - code;
}

std::int64_t Lz_DecodeFrom(RzaInputWindow* window, void* output, std::size_t outputSize) {
  const std::uint8_t* code = window->Begin();
  if (window->BlockSize() < kLzHeaderSize || window->End() - code < static_cast<std::ptrdiff_t>(kLzHeaderSize)) {
    return kArchiveDecodeFailed;
  }
  const LzHeader header = Lz_ReadHeader(code);
  // The size query answers before the stored size is checked.
  if (output == nullptr) return header.decodedSize;
  if (header.storedSize < kLzHeaderSize || header.storedSize > window->BlockSize() ||
      header.decodedSize > outputSize) {
    return kArchiveDecodeFailed;
  }
  LzCodeDecoder decoder(header.escape, static_cast<std::uint8_t*>(output), header.decodedSize);
  code += kLzHeaderSize;
  std::uint64_t codeLeft = header.storedSize - kLzHeaderSize;
  for (;;) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(window->End() - code), codeLeft));
    const bool last = size == codeLeft;
    const std::ptrdiff_t used = decoder.Feed(code, size, last);
    if (used < 0) return kArchiveDecodeFailed;
    if (last) break;
    // The window ends before the code: the escaped code it may have cut
    // off goes in front of the next piece.
    codeLeft -= static_cast<std::uint64_t>(used);
    // At most 5 bytes stay unused here; Slide moves them and may replace the buffer, so code is
    // then taken afresh.
    if (!window->Slide(code + used, kLzLongestCopyCode)) return kArchiveDecodeFailed;
    code = window->Begin();
  }
  // Code that ends with too little output fails here; too much has already failed in Feed.
  return decoder.Written() == header.decodedSize ? static_cast<std::int64_t>(header.decodedSize)
                                                 : kArchiveDecodeFailed;
}

std::int64_t Lz_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize) {
  RzaInputWindow window(static_cast<const std::uint8_t*>(block), blockSize);
  return Lz_DecodeFrom(&window, output, outputSize);
}

}  // namespace RuZiv
