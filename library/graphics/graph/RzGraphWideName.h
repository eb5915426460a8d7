#pragma once
// A file name of the narrow code page in the wide code page, for the load
// fronts that take 8-bit names: (length + 16) units, on the stack up to
// 512 of them, else allocated for the call.

#include <cstddef>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"

namespace RuZiv {

class GraphWideName {
 public:
  explicit GraphWideName(const char* name) {
    if (name == nullptr) return;
    CharCode_InitDefaults();
    std::size_t length = 0;
    while (name[length] != 0) ++length;
    const std::size_t units = length + kSlackUnits;
    char16_t* buffer = stack_;
    if (units > kStackUnits) {
      heap_ = static_cast<char16_t*>(Memory_Alloc(units * sizeof(char16_t), __FILE__, __LINE__));
      if (heap_ == nullptr) {
        failed_ = true;
        return;
      }
      buffer = heap_;
    }
    CharCode_ConvertString(name, -1, g_NarrowCodePage, buffer, static_cast<int>(units * sizeof(char16_t)),
                           g_WideCodePage);
    text_ = buffer;
  }
  GraphWideName(const GraphWideName&) = delete;
  GraphWideName& operator=(const GraphWideName&) = delete;
  ~GraphWideName() { Memory_Free(heap_); }

  bool failed() const { return failed_; }
  bool allocated() const { return heap_ != nullptr; }
  const char16_t* get() const { return text_; }

 private:
  static constexpr std::size_t kSlackUnits = 16;
  static constexpr std::size_t kStackUnits = 512;
  char16_t stack_[kStackUnits] = {};
  char16_t* heap_ = nullptr;
  const char16_t* text_ = nullptr;
  bool failed_ = false;
};

}  // namespace RuZiv
