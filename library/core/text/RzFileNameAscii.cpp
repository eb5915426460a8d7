/*
 * Finds out by trial whether ASCII survives a conversion between UTF-16 and a byte code page, and
 * remembers recent answers. A query looks through the kept entries first; on a miss it converts
 * characters 1 to 127 in one text, compares the result and stores pair and answer together in one
 * atomic, so a reader can't see half an entry.
 */
#include "library/core/text/RzFileNameAscii.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "library/core/text/RzChar.h"

namespace RuZiv {
namespace {

constexpr int kAsciiCharacters = 0x7F;  // 0x01 to 0x7F

bool IsByteCodePage(int codePage) {
  return codePage > 0 && codePage != kCodePageUtf16 && codePage != kCodePageUtf16BigEndian &&
         codePage != kCodePageUtf32;
}

bool CheckPair(int fromCodePage, int toCodePage) {
  char16_t wide[kAsciiCharacters + 1] = {};
  char narrow[kAsciiCharacters + 1] = {};
  for (int c = 1; c <= kAsciiCharacters; ++c) {
    wide[c - 1] = static_cast<char16_t>(c);
    narrow[c - 1] = static_cast<char>(c);
  }
  if (fromCodePage == kCodePageUtf16 && IsByteCodePage(toCodePage)) {
    char out[sizeof(narrow) * 4] = {};
    CharCode_ConvertString(wide, -1, fromCodePage, out, sizeof(out), toCodePage);
    return std::strcmp(out, narrow) == 0;
  }
  if (IsByteCodePage(fromCodePage) && toCodePage == kCodePageUtf16) {
    char16_t out[sizeof(wide)] = {};
    CharCode_ConvertString(narrow, -1, fromCodePage, out, sizeof(out), toCodePage);
    // The zero unit behind the 127 characters is compared too, so the result must also end in the
    // right place.
    return std::memcmp(out, wide, sizeof(wide)) == 0;
  }
  return false;
}

// Answers kept: the pair in the high bits, the answer in bit 0; 0 is empty.
constexpr int kKeptPairs = 4;
std::atomic<std::uint64_t> g_Kept[kKeptPairs];
std::atomic<unsigned> g_NextSlot{0};

// Bit 0 stays clear for the answer: 932 to 1252 ends in 2504, kept as 2504 for false or 2505 for
// true. Negative code pages must be turned away first, as the shift by 33 drops the top bit.
std::uint64_t KeyOf(int fromCodePage, int toCodePage) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fromCodePage)) << 33) |
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(toCodePage) & 0xFFFFFFFFu) << 1);
}

}  // namespace

bool FileName_AsciiConvertsUnchanged(int fromCodePage, int toCodePage) {
  if (fromCodePage < 0 || toCodePage < 0) return false;
  const std::uint64_t key = KeyOf(fromCodePage, toCodePage);
  for (const std::atomic<std::uint64_t>& kept : g_Kept) {
    const std::uint64_t entry = kept.load(std::memory_order_acquire);
    if (entry != 0 && (entry & ~std::uint64_t{1}) == key) return (entry & 1) != 0;
  }
  const bool unchanged = CheckPair(fromCodePage, toCodePage);
  // Slots are reused in turn, so a fifth pair replaces the oldest. Threads that miss on the same
  // pair just store the same answer twice.
  const unsigned slot = g_NextSlot.fetch_add(1, std::memory_order_relaxed) % kKeptPairs;
  g_Kept[slot].store(key | (unchanged ? 1 : 0), std::memory_order_release);
  return unchanged;
}

}  // namespace RuZiv
