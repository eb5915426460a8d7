#pragma once
// A file name of the narrow code page in the wide code page, for the load
// fronts that take 8-bit names: (length + 16) units, on the stack up to
// 512 of them, else allocated for the call.

#include <cstddef>

#include "library/core/memory/RzMemoryWorkBuffer.h"
#include "library/core/text/RzChar.h"

namespace RuZiv {

class GraphWideName {
 public:
  explicit GraphWideName(const char* name) : buffer_(BytesFor(name)) {
    if (name == nullptr || !buffer_.ok()) return;
    CharCode_InitDefaults();
    CharCode_ConvertString(name, -1, g_NarrowCodePage, buffer_.data(), static_cast<int>(BytesFor(name)),
                           g_WideCodePage);
    text_ = reinterpret_cast<const char16_t*>(buffer_.data());
  }
  GraphWideName(const GraphWideName&) = delete;
  GraphWideName& operator=(const GraphWideName&) = delete;

  bool failed() const { return !buffer_.ok(); }
  bool allocated() const { return buffer_.onHeap(); }
  const char16_t* get() const { return text_; }

 private:
  static constexpr std::size_t kSlackUnits = 16;
  static constexpr std::size_t kStackUnits = 512;

  static std::size_t BytesFor(const char* name) {
    if (name == nullptr) return 0;
    std::size_t length = 0;
    while (name[length] != 0) ++length;
    return (length + kSlackUnits) * sizeof(char16_t);
  }

  WorkBuffer<kStackUnits * sizeof(char16_t)> buffer_;
  const char16_t* text_ = nullptr;
};

}  // namespace RuZiv
