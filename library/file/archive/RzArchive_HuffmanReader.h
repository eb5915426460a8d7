#pragma once
// Reads a Huffman block's symbols in pieces: the header first, then the
// tables, then any number of consecutive stretches of symbols, so a
// consumer (the LZ stage) can take each stretch while it is still in cache.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/file/archive/RzArchive_Huffman.h"
#include "library/file/archive/RzArchive_HuffmanTable.h"
#include "library/file/archive/RzArchive_InputWindow.h"

namespace RuZiv {

// Code bits, least significant bit of each byte first, through a 64-bit
// buffer: the next unread bit is bit 0 and `count` bits are valid. Bits
// above `count` are either zero or the true bits that follow.
class HuffmanCodeBits {
 public:
  HuffmanCodeBits() = default;
  HuffmanCodeBits(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}

  // Whether RefillFast may read eight bytes.
  bool HasEightBytes() const { return end_ - next_ >= 8; }

  // The bytes not yet taken into the buffer.
  const std::uint8_t* Next() const { return next_; }
  std::size_t BytesLeft() const { return static_cast<std::size_t>(end_ - next_); }
  // The bytes not yet taken, moved to next, and more after them up to end.
  void Rebase(const std::uint8_t* next, const std::uint8_t* end) {
    next_ = next;
    end_ = end;
  }

  // Tops the buffer up to at least 56 bits from eight bytes of input.
  void RefillFast() {
    buffer_ |= LoadLittleEndian64(next_) << count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }

  // Tops the buffer up to at least 56 bits, reading no byte past the block;
  // past its end the missing bits read 0 and are counted.
  void Refill() {
    if (HasEightBytes()) {
      RefillFast();
      return;
    }
    while (count_ <= 56) {
      std::uint64_t byte = 0;
      if (next_ < end_) {
        byte = *next_++;
      } else {
        missingBits_ += 8;
      }
      buffer_ |= byte << count_;
      count_ += 8;
    }
  }

  std::uint32_t Peek(std::uint32_t mask) const { return static_cast<std::uint32_t>(buffer_) & mask; }
  unsigned Count() const { return count_; }
  void Consume(unsigned bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }

  // False when the bits consumed went past the end of the block.
  bool WithinBlock() const { return missingBits_ <= count_; }

 private:
  static std::uint64_t LoadLittleEndian64(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
  }

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  std::uint64_t missingBits_ = 0;
};

// Symbols being decoded into [out, end): the reader's tables and bit
// position, a round of entries at a time, so a caller can interleave other
// work (the LZ stage taking the previous piece) and the processor overlaps
// the two. Meant to be a local of the decoding loop: a store of a symbol
// byte could alias a member of anything in memory, and would make the
// compiler reload the bit buffer after it.
struct HuffmanStretch {
  // Entries a round takes: each consumes at most the primary bits, and a
  // refill leaves at least 56.
  static constexpr int kRoundEntries = 4;
  static_assert(kRoundEntries * kHuffmanPrimaryBits <= 56);
  // Bytes of output a round may write: the last entry's four-byte store
  // after entries of the most symbols.
  static constexpr std::ptrdiff_t kRoundOutput = (kRoundEntries - 1) * kHuffmanMostEntrySymbols + 4;

  // While eight bytes of code and a round's output remain, refills the
  // buffer once (56 bits or more) and takes up to four primary entries
  // from it; a code longer than the primary index ends the round. False,
  // doing nothing, when they do not remain.
  bool Round() {
    if (end - out < kRoundOutput || !code.HasEightBytes()) return false;
    code.RefillFast();
    for (int step = 0; step < kRoundEntries; ++step) {
      const HuffmanEntry entry = entries[code.Peek(primaryMask)];
      if (HuffmanEntry_IsLink(entry)) {
        DecodeOne();
        return true;
      }
      StoreSymbols(out, entry);
      out += HuffmanEntry_Count(entry);
      code.Consume(HuffmanEntry_Bits(entry));
    }
    return true;
  }

  // Decodes the rest one symbol at a time.
  void Finish() {
    while (out < end) DecodeOne();
  }

  const HuffmanEntry* entries;
  std::uint32_t primaryMask;
  const std::uint8_t* codeLengths;
  HuffmanCodeBits code;
  std::uint8_t* out;
  std::uint8_t* end;

 private:
  // Decodes one symbol (the further symbols of a primary entry are left
  // for the next call). The bit buffer goes out and back through a copy: a
  // stretch whose address is passed anywhere could no longer be kept in
  // registers.
  void DecodeOne() {
    HuffmanCodeBits passed = code;
    DecodeOne(entries, primaryMask, codeLengths, &passed, out++);
    code = passed;
  }
  static void DecodeOne(const HuffmanEntry* entries, std::uint32_t primaryMask,
                        const std::uint8_t* codeLengths, HuffmanCodeBits* code, std::uint8_t* at);

  // Stores the symbol bytes of an entry, four bytes on little-endian
  // machines (those past the entry's count are overwritten later).
  static void StoreSymbols(std::uint8_t* at, HuffmanEntry entry) {
    const std::uint32_t symbols = HuffmanEntry_Symbols(entry);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &symbols, 4);
    } else {
      for (unsigned i = 0; i < kHuffmanMostEntrySymbols; ++i) {
        at[i] = static_cast<std::uint8_t>(symbols >> (8 * i));
      }
    }
  }
};

class HuffmanSymbolReader {
 public:
  // Reads the header of the block that starts the window, which the reader
  // then takes its code bits from. False when it runs past the window or
  // its decoded size does not fit a signed 64-bit result.
  bool ReadHeader(RzaInputWindow* window);
  std::uint64_t DecodedSize() const { return decodedSize_; }

  // Builds the tree and the tables of the weights read (after ReadHeader).
  bool BuildTables();

  // Before decoding the next `symbols` symbols from a window that is not
  // the block's last: slides the window on unless it holds every code bit
  // they can take, so that their decoding never reaches the window's end
  // short of the block's. A failed read shows in WithinBlock.
  void Prepare(std::size_t symbols) {
    if (window_->Last()) return;
    const std::size_t needed = symbols * longestCode_ / 8 + kCodeLookahead;
    if (code_.BytesLeft() >= needed) return;
    if (!window_->Slide(code_.Next(), needed)) readFailed_ = true;
    code_.Rebase(window_->Begin(), window_->End());
  }

  // Decodes the next end - out symbols into [out, end).
  void Decode(std::uint8_t* out, std::uint8_t* end);

  // The same in rounds: a stretch for the next end - out symbols, and
  // taking back its bit position once it is finished.
  HuffmanStretch Start(std::uint8_t* out, std::uint8_t* end) const;
  void Keep(const HuffmanStretch& stretch) { code_ = stretch.code; }

  // False when the symbols decoded so far took bits past the block's end,
  // or the block's bytes could not be read.
  bool WithinBlock() const { return code_.WithinBlock() && !readFailed_; }

 private:
  // Bytes the bit buffer may read ahead of the bits consumed, with room.
  static constexpr std::size_t kCodeLookahead = 32;

  RzaInputWindow* window_ = nullptr;
  unsigned longestCode_ = 0;
  bool readFailed_ = false;
  std::uint64_t decodedSize_ = 0;
  std::uint16_t weights_[kHuffmanSymbols] = {};
  HuffmanCodeBits code_;
  std::vector<HuffmanEntry> table_;
  std::uint32_t primaryMask_ = 0;
  std::uint8_t codeLengths_[kHuffmanSymbols] = {};
};

}  // namespace RuZiv
