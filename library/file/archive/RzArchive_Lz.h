#pragma once
// LZ blocks: decoded size (u32), stored size with the 9-byte header (u32),
// the escape byte, then literals and escaped copies.

#include <cstddef>
#include <cstdint>

#include "library/file/archive/RzArchive_Decode.h"
#include "library/file/archive/RzArchive_InputWindow.h"
#include "library/file/archive/RzArchive_LzStep.h"

namespace RuZiv {

inline constexpr std::size_t kLzHeaderSize = 9;

struct LzHeader {
  std::uint32_t decodedSize;
  std::uint32_t storedSize;  // the header included
  std::uint8_t escape;
};

// The header of the block whose first kLzHeaderSize bytes are at bytes.
LzHeader Lz_ReadHeader(const std::uint8_t* bytes);

// The decoded size; with a null output that is all it does.
// kArchiveDecodeFailed when the block is damaged (stored size outside the
// block, a copy reaching before the output's start, output not exactly the
// decoded size) or the decoded size exceeds outputSize.
std::int64_t Lz_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize);
// The same for the block a window slides along.
std::int64_t Lz_DecodeFrom(RzaInputWindow* window, void* output, std::size_t outputSize);

// The longest escaped code: escape, code value, length byte, three distance
// bytes.
inline constexpr std::size_t kLzLongestCopyCode = 6;

// The code after an LZ block's header, taken in pieces as they come, so a
// producer of the code (the Huffman stage) can hand it over while it is
// still in cache.
class LzCodeDecoder {
 public:
  LzCodeDecoder(std::uint8_t escape, std::uint8_t* output, std::size_t decodedSize)
      : escape_(escape), output_(output), decodedSize_(decodedSize) {}

  // Decodes the code bytes [code, code + size). Unless last, it stops
  // before an escaped code that may go on past them and returns where it
  // stopped (fewer than kLzLongestCopyCode bytes are left), for the caller to
  // hand those bytes again in front of the next piece. -1 when the code is
  // damaged (a copy reaching before the output's start, more output than
  // the decoded size, last and a copy code cut short).
  std::ptrdiff_t Feed(const std::uint8_t* code, std::size_t size, bool last);

  std::size_t Written() const { return written_; }

  // The same as Feed a step at a time: a cursor over the code bytes
  // [code, code + size) to advance with LzCode_Step, and taking back its
  // output position afterwards.
  LzCodeCursor Start(const std::uint8_t* code, std::size_t size, bool last) const;
  void Keep(const LzCodeCursor& cursor);

 private:
  std::uint8_t escape_;
  std::uint8_t* output_;
  std::size_t decodedSize_;
  std::size_t written_ = 0;
  std::size_t lastDistance_ = 0;  // none yet
};

}  // namespace RuZiv
