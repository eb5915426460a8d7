#pragma once
// A UTF-16 string argument in the narrow code page, for the A form of a
// Windows function. Internal to the RzWinApi wrappers.

#include <cstddef>
#include <string>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzAsciiCopy.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzFileNameAscii.h"

namespace RuZiv {

// A UTF-16 argument in the narrow code page for an A function: on the stack
// when it is ASCII shorter than 512 bytes, or when 6 bytes per unit and 16
// more fit there; else on the heap.
class NarrowArgument {
 public:
  explicit NarrowArgument(const char16_t* text) {
    if (text == nullptr) return;
    CharCode_InitDefaults();
    const std::size_t length = std::char_traits<char16_t>::length(text);
    // Most arguments are plain ASCII paths, which the usual code pages keep
    // as they are: such a path is copied as it is, on the stack while it
    // fits there.
    if (length < sizeof(stack_) && AsciiCopy_Narrow(text, length, stack_) &&
        FileName_AsciiConvertsUnchanged(g_WideCodePage, g_NarrowCodePage)) {
      stack_[length] = '\0';
      text_ = stack_;
      return;
    }
    const std::size_t size = 6 * length + 16;
    char* buffer = stack_;
    if (size > sizeof(stack_)) {
      heap_ = static_cast<char*>(Memory_Alloc(size, __FILE__, __LINE__));
      if (heap_ == nullptr) {
        failed_ = true;
        return;
      }
      buffer = heap_;
    }
    CharCode_ConvertString(text, -1, g_WideCodePage, buffer, static_cast<int>(size), g_NarrowCodePage);
    text_ = buffer;
  }
  NarrowArgument(const NarrowArgument&) = delete;
  NarrowArgument& operator=(const NarrowArgument&) = delete;
  ~NarrowArgument() { Memory_Free(heap_); }

  bool failed() const { return failed_; }
  const char* get() const { return text_; }

 private:
  char stack_[512];
  char* heap_ = nullptr;
  const char* text_ = nullptr;
  bool failed_ = false;
};

}  // namespace RuZiv
