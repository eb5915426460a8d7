#pragma once
// The formatter's output: a buffer in one code page that is written piece
// by piece, each piece only when it and a terminator fit. The first piece
// that does not fit ends the formatting, and so does a write that leaves no
// more than a terminator's room.

#include <cstdint>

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
  void PutAscii(const char* text, int length) { PutAsciiWithZeros(text, length, length, 0); }
  // The same with `zeros` '0' characters in front of text[zerosAt], all of
  // it one piece.
  void PutAsciiWithZeros(const char* text, int length, int zerosAt, int zeros);
  void PutChar(std::uint32_t code) { PutPiece(&code, 1); }
  // Characters each written as a piece of its own, as PutChar one after
  // the other would.
  void PutChars(const std::uint32_t* codes, int count);
  // One character count times, while it and a terminator fit.
  void PutRepeated(std::uint32_t code, int count);
  // Code units already in the output's code page, cut to what fits before
  // the terminator.
  void PutUnitsCut(const void* units, int count);

  // Writes the terminator; the code units written before it.
  int Finish();

 private:
  void Advance(std::int64_t bytes);
  // CharCode_WriteChar in the output's code page, with the pages the layer
  // writes most done here.
  int WriteCode(std::uint32_t code, unsigned char* out) const;
  // Whether every byte of a narrow text is written as itself.
  bool BytesAreThemselves() const;

  int codePage_;
  int unitSize_;
  unsigned char* out_;
  std::int64_t room_;
  std::int64_t written_ = 0;
  int terminator_;
  bool ended_ = false;
};

}  // namespace RuZiv
