#pragma once
// Work buffers of the 8-bit text calls: on the stack for short texts, from
// the layer's heap (zeroed) for longer ones, freed when the call returns.

#include <cstddef>

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

class FontTextBuffer {
 public:
  static constexpr std::size_t kFixedBytes = 1024;
  // `heapAbove`: sizes above it come from the heap.
  explicit FontTextBuffer(std::size_t bytes, std::size_t heapAbove = kFixedBytes) {
    if (bytes > heapAbove) heap_ = static_cast<unsigned char*>(Memory_AllocZeroed(bytes, __FILE__, __LINE__));
    wanted_ = bytes > heapAbove;
  }
  ~FontTextBuffer() {
    if (heap_ != nullptr) Memory_Free(heap_);
  }
  FontTextBuffer(const FontTextBuffer&) = delete;
  FontTextBuffer& operator=(const FontTextBuffer&) = delete;
  unsigned char* Data() { return heap_ != nullptr ? heap_ : fixed_; }
  // False when the heap could not give the buffer.
  bool Ok() const { return !wanted_ || heap_ != nullptr; }
  // The bytes usable at Data(): at most `bytes`.
  std::size_t Capacity(std::size_t bytes) const { return heap_ != nullptr || bytes <= kFixedBytes ? bytes : kFixedBytes; }

 private:
  unsigned char fixed_[kFixedBytes] = {};
  unsigned char* heap_ = nullptr;
  bool wanted_ = false;
};

}  // namespace RuZiv
