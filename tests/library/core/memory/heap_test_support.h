#pragma once
// Helpers for the heap tests: finding a block's tag as the heap does, a
// heap over a buffer of the test's own, fresh front-end heaps per test, and
// showing the in-memory log when the heap stops the program (death tests
// match the child's standard error).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzHeap.h"
#include "library/core/memory/RzMemory.h"
#include "tests/support/ascii_text.h"

namespace core_test {

// The tag in front of a block: the 4 bytes before the block hold its
// distance from the tag.
inline RuZiv::MemTag* TagOf(void* block) {
  std::uint32_t offset = 0;
  std::memcpy(&offset, static_cast<std::uint8_t*>(block) - 4, sizeof offset);
  return reinterpret_cast<RuZiv::MemTag*>(static_cast<std::uint8_t*>(block) - offset);
}

inline std::uint32_t IdOf(const RuZiv::MemTag* tag) {
  return (static_cast<std::uint32_t>(tag->idHigh) << 16) | tag->idLow;
}

inline int LineOf(const RuZiv::MemTag* tag) { return ((tag->flags & 3) << 16) | tag->lineLow; }

// A heap over one buffer of exactly `size` bytes (16-aligned) that never
// grows, so that block positions are known.
class BufferHeap {
 public:
  explicit BufferHeap(std::size_t size)
      : buffer_(new (std::align_val_t{16}) std::uint8_t[size]), size_(size) {
    EXPECT_EQ(RuZiv::Heap_Initialize(&heap, RuZiv::kHeapTypeTlsf, 16, 0, 0, nullptr,
                                     RuZiv::kHeapPlatformCallbacks, buffer_.get(), size),
              0);
  }
  ~BufferHeap() { RuZiv::Heap_Terminate(&heap); }
  BufferHeap(const BufferHeap&) = delete;
  BufferHeap& operator=(const BufferHeap&) = delete;

  void* Allocate(std::size_t size, int line = 0) {
    return RuZiv::Heap_Allocate(&heap, size, 0, "test.cpp", line);
  }
  // The block that the chunk starts with.
  RuZiv::MemTag* FirstTag() const { return heap.chunks->firstTag; }
  std::uint8_t* buffer() const { return buffer_.get(); }

  RuZiv::HeapRecord heap{};

 private:
  struct Delete {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
  };
  std::unique_ptr<std::uint8_t[], Delete> buffer_;
  std::size_t size_;
};

// Every test starts and ends with empty front-end heaps and an empty log.
class MemoryTest : public ::testing::Test {
 protected:
  MemoryTest() { Reset(); }
  ~MemoryTest() override { Reset(); }
  static void Reset() {
    RuZiv::Memory_EndHeaps();
    RuZiv::Log_ClearMemoryText();
  }
};

std::string Utf8(const std::u16string& text);
using test_support::Utf8;

// From now on, when the program aborts, the log written so far goes to
// standard error as UTF-8.
void ShowLogWhenAborting();

}  // namespace core_test
