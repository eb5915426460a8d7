#pragma once
// A call's work buffer of a given size: inside the object (on the caller's
// stack) up to kInlineBytes, else zero-filled from the layer's heap for the
// object's life. The heap block is tagged with the caller's file and line.

#include <cstddef>

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

template <std::size_t kInlineBytes>
class WorkBuffer {
 public:
  explicit WorkBuffer(std::size_t bytes, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (bytes > kInlineBytes) {
      heap_ = static_cast<unsigned char*>(Memory_AllocZeroed(bytes, file, line));
      failed_ = heap_ == nullptr;
    }
  }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  ~WorkBuffer() { Memory_Free(heap_); }

  // False when the heap block could not be had: data() is then too small.
  bool ok() const { return !failed_; }
  bool onHeap() const { return heap_ != nullptr; }
  unsigned char* data() { return heap_ != nullptr ? heap_ : inline_; }
  const unsigned char* data() const { return heap_ != nullptr ? heap_ : inline_; }

 private:
  // Aligned for the wide texts kept in it.
  alignas(8) unsigned char inline_[kInlineBytes] = {};
  unsigned char* heap_ = nullptr;
  bool failed_ = false;
};

}  // namespace RuZiv
