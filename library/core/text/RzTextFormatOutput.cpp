/*
 * Encodes the formatter's text into a byte buffer while holding back room for the terminator. Each
 * Put method measures its bytes, compares them with room_ less terminator_, writes at out_ +
 * written_ and then calls Advance, which moves the shared counters. ended_ is never cleared once
 * set, so later Put calls do nothing and the text stays a clean prefix. Finish comes last and puts
 * the terminator into the room held back.
 */
#include "library/core/text/RzTextFormatOutput.h"

#include <algorithm>
#include <cstring>

#include "library/core/text/RzChar.h"

namespace RuZiv {

// terminator_ stays 0 when the unit size is not positive or the room is below one unit, and that
// alone marks the output unusable. With room for exactly one terminator the output is usable but
// already ended: Finish still writes an empty text.
FormatOutput::FormatOutput(int codePage, void* out, std::int64_t room)
    : codePage_(codePage),
      unitSize_(CharCode_GetUnitSize(codePage)),
      ownBytes_(OwnBytesOf(codePage)),
      out_(static_cast<unsigned char*>(out)),
      room_(room),
      terminator_(unitSize_ > 0 && room >= unitSize_ ? unitSize_ : 0) {
  ended_ = terminator_ == 0 || room_ <= terminator_;
}

void FormatOutput::Advance(std::int64_t bytes) {
  written_ += bytes;
  room_ -= bytes;
  // Filling the buffer exactly ends the output too. In UTF-16 with room 4, one 2-byte unit leaves
  // room 2, which is just the terminator.
  if (room_ <= terminator_) ended_ = true;
}

namespace {

bool IsDoubleByteCodePage(int codePage) {
  return codePage == kCodePageShiftJis || codePage == kCodePageSimplifiedChinese ||
         codePage == kCodePageKorean || codePage == kCodePageTraditionalChinese;
}

}  // namespace

FormatOutput::OwnBytes FormatOutput::OwnBytesOf(int codePage) {
  switch (codePage) {
    case kCodePageShiftJis:
      return OwnBytes::kShiftJis;
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
      return OwnBytes::kDouble;
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      return OwnBytes::kSingle;
    default:
      return OwnBytes::kNone;
  }
}

void FormatOutput::PutOwnBytes(const unsigned char* bytes, int length) {
  if (ended_ || length <= 0) return;
  // Positive here, because ended_ is set as soon as room_ falls to terminator_.
  const std::int64_t fitting = room_ - terminator_;
  int taken = length;
  if (length > fitting) {
    taken = 0;
    // Steps over whole characters so that a double-byte one is never split. With 9 bytes fitting
    // and only 2-byte characters, taken stops at 8. The max with 1 keeps the loop moving when
    // CharBytes gives 0 for a cut lead byte.
    for (int next; taken < length && taken + (next = std::max(CharBytes(bytes + taken), 1)) <= fitting;) {
      taken += next;
    }
  }
  std::memcpy(out_ + written_, bytes, static_cast<std::size_t>(taken));
  Advance(taken);
  if (taken < length) ended_ = true;
}

// Returns the byte count, and with a null out only measures. The callers measure first and write
// second, so both passes must give the same length for a code.
int FormatOutput::WriteCode(std::uint32_t code, unsigned char* out) const {
  if (codePage_ == kCodePageShiftJis) {
    if (code < 0x100) {
      if (out != nullptr) out[0] = static_cast<unsigned char>(code);
      return 1;
    }
    if (out != nullptr) {
      out[0] = static_cast<unsigned char>((code >> 8) & 0xFF);
      out[1] = static_cast<unsigned char>(code & 0xFF);
    }
    return 2;
  }
  if (codePage_ == kCodePageUtf16 && code <= 0xFFFF) {
    if (out != nullptr) {
      // UTF-16 goes out low byte first; codes above 0xFFFF are left to CharCode_WriteChar.
      out[0] = static_cast<unsigned char>(code & 0xFF);
      out[1] = static_cast<unsigned char>(code >> 8);
    }
    return 2;
  }
  return CharCode_WriteChar(code, codePage_, out);
}

void FormatOutput::PutPiece(const std::uint32_t* codes, int count) {
  if (ended_ || count <= 0) return;
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += WriteCode(codes[i], nullptr);
  // Sets ended_ even though smaller pieces might still fit, so nothing can follow a piece that was
  // left out.
  if (bytes + terminator_ > room_) {
    ended_ = true;
    return;
  }
  unsigned char* at = out_ + written_;
  for (int i = 0; i < count; ++i) at += WriteCode(codes[i], at);
  Advance(bytes);
}

void FormatOutput::PutChars(const std::uint32_t* codes, int count) {
  if (ended_ || count <= 0) return;
  // When all of them fit, each of them fits after the ones before it, and
  // so they go as one piece; else one by one up to the first that does not.
  if (IsDoubleByteCodePage(codePage_)) {
    // One byte below 0x100, else two.
    std::int64_t bytes = count;
    for (int i = 0; i < count; ++i) bytes += codes[i] >= 0x100 ? 1 : 0;
    if (bytes + terminator_ <= room_) {
      unsigned char* at = out_ + written_;
      for (int i = 0; i < count; ++i) {
        const std::uint32_t code = codes[i];
        if (code >= 0x100) *at++ = static_cast<unsigned char>((code >> 8) & 0xFF);
        *at++ = static_cast<unsigned char>(code & 0xFF);
      }
      Advance(bytes);
      return;
    }
  }
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += WriteCode(codes[i], nullptr);
  if (bytes + terminator_ <= room_) {
    unsigned char* at = out_ + written_;
    for (int i = 0; i < count; ++i) at += WriteCode(codes[i], at);
    Advance(bytes);
    return;
  }
  // PutChar sets ended_ at the first character that does not fit, which stops the loop there.
  for (int i = 0; i < count && !ended_; ++i) PutChar(codes[i]);
}

void FormatOutput::PutAsciiWithZeros(const char* text, int length, int zerosAt, int zeros) {
  if (ended_ || length + static_cast<std::int64_t>(zeros) <= 0) return;
  // Clamped so that a zerosAt past the end puts the zeros after the whole text. For "-42" with
  // zerosAt 1 and 3 zeros, head is 1 and the result is "-00042", 6 characters.
  const int head = zerosAt < length ? zerosAt : length;
  if (BytesAreThemselves() && zeros >= 0 && head >= 0) {
    const std::int64_t bytes = length + static_cast<std::int64_t>(zeros);
    if (bytes + terminator_ > room_) {
      ended_ = true;
      return;
    }
    unsigned char* at = out_ + written_;
    std::memcpy(at, text, static_cast<std::size_t>(head));
    std::memset(at + head, '0', static_cast<std::size_t>(zeros));
    std::memcpy(at + head + zeros, text + head, static_cast<std::size_t>(length - head));
    Advance(bytes);
    return;
  }
  // Reached for code pages such as UTF-8 and UTF-16, where the size has to come from WriteCode.
  std::int64_t bytes = static_cast<std::int64_t>(zeros) * WriteCode('0', nullptr);
  for (int i = 0; i < length; ++i) bytes += WriteCode(static_cast<unsigned char>(text[i]), nullptr);
  if (bytes + terminator_ > room_) {
    ended_ = true;
    return;
  }
  unsigned char* at = out_ + written_;
  auto write = [&](std::uint32_t code) { at += WriteCode(code, at); };
  for (int i = 0; i < head; ++i) write(static_cast<unsigned char>(text[i]));
  for (int i = 0; i < zeros; ++i) write('0');
  for (int i = head; i < length; ++i) write(static_cast<unsigned char>(text[i]));
  Advance(bytes);
}

void FormatOutput::PutAsciiRepeated(std::uint32_t code, int count) {
  const std::int64_t fitting = room_ - terminator_;
  if (ended_ || count <= 0 || fitting <= 0) return;
  const std::int64_t taken = count < fitting ? count : fitting;
  std::memset(out_ + written_, static_cast<int>(code), static_cast<std::size_t>(taken));
  Advance(taken);
  if (taken < count) ended_ = true;
}

void FormatOutput::PutUnitsCut(const void* units, int count) {
  if (ended_ || count <= 0) return;
  // unitSize_ cannot be 0 here, since that would have left ended_ set from the start. The cut is
  // made in code units: 7 bytes of room in UTF-16 give (7 - 2) / 2 = 2 units.
  const std::int64_t fitting = (room_ - terminator_) / unitSize_;
  const std::int64_t taken = count < fitting ? count : fitting;
  std::memcpy(out_ + written_, units, static_cast<std::size_t>(taken * unitSize_));
  Advance(taken * unitSize_);
  if (taken < count) ended_ = true;
}

// The terminator fits because every write leaves at least terminator_ bytes. The counters are not
// moved, so a second call gives the same result, which is in code units, not bytes.
int FormatOutput::Finish() {
  if (terminator_ == 0) return 0;
  std::memset(out_ + written_, 0, static_cast<std::size_t>(terminator_));
  return static_cast<int>(written_ / unitSize_);
}

}  // namespace RuZiv
