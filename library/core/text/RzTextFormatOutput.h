#pragma once
// The formatter's output: a buffer in one code page that is written piece
// by piece, each piece only when it and a terminator fit. The first piece
// that does not fit ends the formatting, and so does a write that leaves no
// more than a terminator's room.

#include <cstdint>

#include "library/core/text/RzChar.h"

namespace RuZiv {

class FormatOutput {
 public:
  // `room` in bytes; a room smaller than one terminator leaves the output
  // unusable (usable() is false) and nothing is ever written.
  FormatOutput(int codePage, void* out, std::int64_t room);

  bool usable() const { return terminator_ != 0; }
  bool ended() const { return ended_; }
  int codePage() const { return codePage_; }

  // A piece of character codes (or of ASCII bytes) in the output's code
  // page, written whole or not at all.
  void PutPiece(const std::uint32_t* codes, int count);
  void PutAscii(const char* text, int length) {
    if (length > 0) PutAsciiWithZeros(text, length, length, 0);
  }
  // The same with `zeros` '0' characters in front of text[zerosAt], all of
  // it one piece.
  void PutAsciiWithZeros(const char* text, int length, int zerosAt, int zeros);
  void PutChar(std::uint32_t code) {
    if (code < 0x80 && BytesAreThemselves()) {
      PutAsciiRepeated(code, 1);
    } else {
      PutPiece(&code, 1);
    }
  }
  // Characters each written as a piece of its own, as PutChar one after
  // the other would.
  void PutChars(const std::uint32_t* codes, int count);
  // One character count times, while it and a terminator fit.
  void PutRepeated(std::uint32_t code, int count) {
    if (count <= 0) return;
    if (code < 0x80 && BytesAreThemselves()) {
      PutAsciiRepeated(code, count);
    } else {
      for (int i = 0; i < count && !ended_; ++i) PutPiece(&code, 1);
    }
  }
  // Code units already in the output's code page, cut to what fits before
  // the terminator.
  void PutUnitsCut(const void* units, int count);

  // Whether the output's code page is one whose characters are one byte,
  // or a lead byte and the byte after it, and every character is written
  // as the bytes it is read from (the single- and double-byte code pages).
  bool CopiesOwnBytes() const { return ownBytes_ != OwnBytes::kNone; }
  // In such a code page: the bytes of the character at `at`, 1 or 2; 0 for
  // a lead byte cut short by the terminator, which reads as the terminator.
  int CharBytes(const unsigned char* at) const {
    if (at[0] < 0x80 || ownBytes_ == OwnBytes::kSingle) return 1;
    const bool leads = ownBytes_ == OwnBytes::kDouble || CharCode_IsShiftJisLead(at[0]);
    if (!leads) return 1;
    return at[1] != 0 ? 2 : 0;
  }
  // Whole characters of a text in such a code page, written as PutChars
  // writes their codes: all of them when they fit, else those before the
  // first that does not.
  void PutOwnBytes(const unsigned char* bytes, int length);

  // Writes the terminator; the code units written before it.
  int Finish();

 private:
  void Advance(std::int64_t bytes);
  // CharCode_WriteChar in the output's code page, with the pages the layer
  // writes most done here.
  int WriteCode(std::uint32_t code, unsigned char* out) const;
  // Whether every byte of a narrow text is written as itself: the double-
  // byte and single-byte code pages write a code below 0x100 as that byte;
  // UTF-8 only those below 0x80.
  bool BytesAreThemselves() const { return unitSize_ == 1 && codePage_ != kCodePageUtf8; }
  // An ASCII character `count` times in such a code page, as many as fit
  // with a terminator.
  void PutAsciiRepeated(std::uint32_t code, int count);

  enum class OwnBytes { kNone, kSingle, kShiftJis, kDouble };
  static OwnBytes OwnBytesOf(int codePage);

  int codePage_;
  int unitSize_;
  OwnBytes ownBytes_;
  unsigned char* out_;
  std::int64_t room_;
  std::int64_t written_ = 0;
  int terminator_;
  bool ended_ = false;
};

}  // namespace RuZiv
