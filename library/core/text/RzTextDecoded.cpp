#include "library/core/text/RzTextDecoded.h"

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"

namespace RuZiv {
namespace {

// Some room beyond the codes, as the walkers may look a few codes ahead.
constexpr int kSlackCodes = 16;

// Decodes into `out` as CharCode_DecodeToArray does, for the code pages the
// layer formats and scans in (Shift-JIS, the other double-byte pages,
// Western and UTF-16), with the reading per code page hoisted out of the
// loop: the general reader decides the code page's rules anew for every
// character. Returns the codes before the terminator, or -1 when the text
// needs more than `capacity` codes (terminator included) or is in another
// code page.
int DecodeCommon(const unsigned char* bytes, int codePage, std::uint32_t* out, int capacity) {
  int count = 0;
  switch (codePage) {
    case kCodePageShiftJis:
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese: {
      const bool shiftJis = codePage == kCodePageShiftJis;
      for (;; ++count) {
        if (count == capacity) return -1;
        const std::uint32_t first = bytes[0];
        if (first == 0) break;
        const bool leads = shiftJis ? CharCode_IsShiftJisLead(bytes[0]) : first >= 0x80;
        if (!leads) {
          out[count] = first;
          ++bytes;
          continue;
        }
        // A lead byte cut short by the terminator reads as the terminator.
        if (bytes[1] == 0) break;
        out[count] = (first << 8) | bytes[1];
        bytes += 2;
      }
      break;
    }
    case kCodePageWestern:
    case kCodePageWesternEuro:
    case kCodePageRaw8:
      for (; bytes[count] != 0; ++count) {
        if (count == capacity) return -1;
        out[count] = bytes[count];
      }
      break;
    case kCodePageUtf16:
      for (;; ++count) {
        if (count == capacity) return -1;
        const std::uint32_t first = bytes[0] | (bytes[1] << 8);
        if (first == 0) break;
        if (first < 0xD800 || first > 0xDBFF) {
          out[count] = first;
          bytes += 2;
          continue;
        }
        const std::uint32_t low = bytes[2] | (bytes[3] << 8);
        if (low == 0) break;
        out[count] = (((first & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
        bytes += 4;
      }
      break;
    default:
      return -1;
  }
  if (count == capacity) return -1;
  out[count] = 0;
  return count;
}

}  // namespace

DecodedText::DecodedText(const void* text, int codePage) {
  if (text == nullptr) {
    stack_[0] = 0;
    codes_ = stack_;
    return;
  }
  constexpr int kStackCodes = kStackBytes / 4 - kSlackCodes;
  if (DecodeCommon(static_cast<const unsigned char*>(text), codePage, stack_, kStackCodes) >= 0) {
    codes_ = stack_;
    return;
  }
  const int bytes = CharCode_DecodeToArray(text, codePage, nullptr) + kSlackCodes * 4;
  std::uint32_t* codes = stack_;
  if (bytes > kStackBytes) {
    heap_ = static_cast<std::uint32_t*>(Memory_Alloc(static_cast<std::size_t>(bytes), __FILE__, __LINE__));
    if (heap_ == nullptr) return;
    codes = heap_;
  }
  CharCode_DecodeToArray(text, codePage, codes);
  codes_ = codes;
}

DecodedText::~DecodedText() { Memory_Free(heap_); }

}  // namespace RuZiv
