#include "library/core/text/RzTextFormatOutput.h"

#include <cstring>

#include "library/core/text/RzChar.h"

namespace RuZiv {

FormatOutput::FormatOutput(int codePage, void* out, std::int64_t room)
    : codePage_(codePage),
      unitSize_(CharCode_GetUnitSize(codePage)),
      out_(static_cast<unsigned char*>(out)),
      room_(room),
      terminator_(unitSize_ > 0 && room >= unitSize_ ? unitSize_ : 0) {
  ended_ = terminator_ == 0 || room_ <= terminator_;
}

void FormatOutput::Advance(std::int64_t bytes) {
  written_ += bytes;
  room_ -= bytes;
  if (room_ <= terminator_) ended_ = true;
}

void FormatOutput::PutPiece(const std::uint32_t* codes, int count) {
  if (ended_ || count <= 0) return;
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += CharCode_WriteChar(codes[i], codePage_, nullptr);
  if (bytes + terminator_ > room_) {
    ended_ = true;
    return;
  }
  unsigned char* at = out_ + written_;
  for (int i = 0; i < count; ++i) at += CharCode_WriteChar(codes[i], codePage_, at);
  Advance(bytes);
}

void FormatOutput::PutAsciiWithZeros(const char* text, int length, int zerosAt, int zeros) {
  if (ended_ || length + static_cast<std::int64_t>(zeros) <= 0) return;
  std::int64_t bytes = static_cast<std::int64_t>(zeros) * CharCode_WriteChar('0', codePage_, nullptr);
  for (int i = 0; i < length; ++i)
    bytes += CharCode_WriteChar(static_cast<unsigned char>(text[i]), codePage_, nullptr);
  if (bytes + terminator_ > room_) {
    ended_ = true;
    return;
  }
  const int head = zerosAt < length ? zerosAt : length;
  unsigned char* at = out_ + written_;
  auto write = [&](std::uint32_t code) { at += CharCode_WriteChar(code, codePage_, at); };
  for (int i = 0; i < head; ++i) write(static_cast<unsigned char>(text[i]));
  for (int i = 0; i < zeros; ++i) write('0');
  for (int i = head; i < length; ++i) write(static_cast<unsigned char>(text[i]));
  Advance(bytes);
}

void FormatOutput::PutRepeated(std::uint32_t code, int count) {
  for (int i = 0; i < count && !ended_; ++i) PutChar(code);
}

void FormatOutput::PutUnitsCut(const void* units, int count) {
  if (ended_ || count <= 0) return;
  const std::int64_t fitting = (room_ - terminator_) / unitSize_;
  const std::int64_t taken = count < fitting ? count : fitting;
  std::memcpy(out_ + written_, units, static_cast<std::size_t>(taken * unitSize_));
  Advance(taken * unitSize_);
  if (taken < count) ended_ = true;
}

int FormatOutput::Finish() {
  if (terminator_ == 0) return 0;
  std::memset(out_ + written_, 0, static_cast<std::size_t>(terminator_));
  return static_cast<int>(written_ / unitSize_);
}

}  // namespace RuZiv
