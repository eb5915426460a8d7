#pragma once
// A UTF-16 string argument in the narrow code page, for the A form of a
// Windows function. Internal to the RzWinApi wrappers.

#include <cstddef>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/file/files/RzFileNameAscii.h"

namespace RuZiv {

// A UTF-16 argument in the narrow code page for an A function: on the stack
// when 6 units per character and 16 more fit in 512 bytes, else on the heap.
class NarrowArgument {
 public:
  explicit NarrowArgument(const char16_t* text) {
    if (text == nullptr) return;
    CharCode_InitDefaults();
    // Measured, and copied while it fits the stack: most arguments are
    // plain ASCII paths, which the usual code pages keep as they are, and
    // such a path is then read once.
    std::size_t length = 0;
    char16_t units = 0;  // every unit or-ed together: below 0x80 when all are ASCII
    for (; text[length] != 0; ++length) {
      units |= text[length];
      if (length < sizeof(stack_)) stack_[length] = static_cast<char>(text[length]);
    }
    const bool ascii = units < 0x80;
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
    if (ascii && FileName_AsciiConvertsUnchanged(g_WideCodePage, g_NarrowCodePage)) {
      if (buffer != stack_) {
        for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(text[i]);
      }
      buffer[length] = '\0';
    } else {
      CharCode_ConvertString(text, -1, g_WideCodePage, buffer, static_cast<int>(size), g_NarrowCodePage);
    }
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
