#include "library/core/text/RzTextDecoded.h"

#include "library/core/text/RzChar.h"
#include "library/core/memory/RzMemory.h"

namespace RuZiv {

DecodedText::DecodedText(const void* text, int codePage) {
  if (text == nullptr) {
    stack_[0] = 0;
    codes_ = stack_;
    return;
  }
  // Some room beyond the codes, as the walkers may look one code ahead.
  const int bytes = CharCode_DecodeToArray(text, codePage, nullptr) + 64;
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
