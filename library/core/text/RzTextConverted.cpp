/*
 * Converts a text once, in the constructor, into a buffer that lives as long as the object.
 */
#include "library/core/text/RzTextConverted.h"

#include <cstddef>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"

namespace RuZiv {

ConvertedText::ConvertedText(const void* text, int length, int fromCodePage, int toCodePage) {
  char16_t* buffer = stack_;
  int units = kStackUnits;
  // A length of 496 still fits the 512 stack units; 497 goes to the heap.
  if (length + kMarginUnits > kStackUnits) {
    units = length + kMarginUnits;
    heap_ = static_cast<char16_t*>(Memory_Alloc(2 * static_cast<std::size_t>(units), __FILE__, __LINE__));
    // Leaves text_ null, which get() reports.
    if (heap_ == nullptr) return;
    buffer = heap_;
  }
  CharCode_ConvertString(text, -1, fromCodePage, buffer, 2 * units, toCodePage);
  text_ = buffer;
}

ConvertedText::~ConvertedText() { Memory_Free(heap_); }

}  // namespace RuZiv
