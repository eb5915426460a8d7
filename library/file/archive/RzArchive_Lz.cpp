#include "library/file/archive/RzArchive_Lz.h"

namespace RuZiv {

LzHeader Lz_ReadHeader(const std::uint8_t* bytes) {
  return {lz_step::ReadU32(bytes), lz_step::ReadU32(bytes + 4), bytes[8]};
}

LzCodeCursor LzCodeDecoder::Start(const std::uint8_t* code, std::size_t size, bool last) const {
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

std::int64_t Lz_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  if (blockSize < kLzHeaderSize) return kArchiveDecodeFailed;
  const LzHeader header = Lz_ReadHeader(bytes);
  if (output == nullptr) return header.decodedSize;
  if (header.storedSize < kLzHeaderSize || header.storedSize > blockSize || header.decodedSize > outputSize) {
    return kArchiveDecodeFailed;
  }
  LzCodeDecoder decoder(header.escape, static_cast<std::uint8_t*>(output), header.decodedSize);
  if (decoder.Feed(bytes + kLzHeaderSize, header.storedSize - kLzHeaderSize, true) < 0) {
    return kArchiveDecodeFailed;
  }
  return decoder.Written() == header.decodedSize ? static_cast<std::int64_t>(header.decodedSize)
                                                 : kArchiveDecodeFailed;
}

}  // namespace RuZiv
