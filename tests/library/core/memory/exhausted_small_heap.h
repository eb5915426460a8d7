#pragma once
// The memory front end with no memory left for requests of some size: the
// system refuses to give more, and the small heap's free room is taken in
// blocks, down to the size given. Everything goes back at the end of the
// scope.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"

namespace core_test {

class ExhaustedSmallHeap {
 public:
  // After this no request of `smallest` bytes or more, up to the small
  // heap's limit, can be met.
  explicit ExhaustedSmallHeap(std::size_t smallest) {
    RuZiv::WinApi_EnsureBound();
    savedAlloc_ = RuZiv::g_WinApi.VirtualAlloc;
    RuZiv::g_WinApi.VirtualAlloc = Refuse;
    // Large blocks first, so that few blocks take it all.
    for (std::size_t size = RuZiv::kSmallHeapLimit;; size = std::max(size / 4, smallest)) {
      while (void* block = RuZiv::Memory_Alloc(size, "exhausted_small_heap.h", 1)) blocks_.push_back(block);
      if (size <= smallest) break;
    }
  }
  ~ExhaustedSmallHeap() {
    for (void* block : blocks_) RuZiv::Memory_Free(block);
    RuZiv::g_WinApi.VirtualAlloc = savedAlloc_;
  }
  ExhaustedSmallHeap(const ExhaustedSmallHeap&) = delete;
  ExhaustedSmallHeap& operator=(const ExhaustedSmallHeap&) = delete;

 private:
  static void* Refuse(void*, std::size_t, win32::DWORD, win32::DWORD) { return nullptr; }

  decltype(RuZiv::g_WinApi.VirtualAlloc) savedAlloc_ = nullptr;
  std::vector<void*> blocks_;
};

}  // namespace core_test
