// The heaps' chunks come from the system's virtual memory, through the
// Windows function table.
//
// A heap gives a chunk back as soon as its last block is freed, and a
// program that allocates and frees one block in an otherwise empty heap
// would map and unmap memory on every pair. So the chunk source keeps the
// last chunk given back and hands it out again to a request it suits (one
// at least as large and at most twice as large); any other chunk goes back
// to the system at once.

#include <mutex>

#include "library/core/memory/RzHeap.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

namespace {

struct KeptChunk {
  std::mutex mutex;
  void* address = nullptr;
  std::size_t size = 0;
};

// Never destroyed: chunks may be given back while the program ends.
KeptChunk& Kept() {
  static KeptChunk* const kept = new KeptChunk;
  return *kept;
}

bool ReleaseRegion(void* address) {
  WinApi_EnsureBound();
  if (g_WinApi.VirtualFree == nullptr) return false;
  return g_WinApi.VirtualFree(address, 0, win32::MEM_RELEASE) != 0;
}

// The kept chunk when it suits `size`, else null (and a kept chunk that is
// too small or too large goes back to the system).
void* TakeKeptChunk(std::size_t size, std::size_t* regionSize) {
  KeptChunk& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.mutex);
  if (kept.address == nullptr) return nullptr;
  void* address = kept.address;
  const bool suits = kept.size >= size && kept.size / 2 <= size;
  *regionSize = kept.size;
  kept.address = nullptr;
  kept.size = 0;
  if (suits) return address;
  ReleaseRegion(address);
  return nullptr;
}

}  // namespace

int Heap_PlatformAlloc(void*, HeapPlatformInfo* info, std::size_t size) {
  std::size_t regionSize = 0;
  if (void* address = TakeKeptChunk(size, &regionSize); address != nullptr) {
    info->address = address;
    info->size = regionSize;
    return 0;
  }
  WinApi_EnsureBound();
  if (g_WinApi.VirtualAlloc == nullptr || g_WinApi.VirtualQuery == nullptr ||
      g_WinApi.VirtualFree == nullptr) {
    return -1;
  }
  void* address = g_WinApi.VirtualAlloc(nullptr, size, win32::MEM_COMMIT, win32::PAGE_READWRITE);
  if (address == nullptr) return -1;
  win32::MEMORY_BASIC_INFORMATION region{};
  if (g_WinApi.VirtualQuery(address, &region, sizeof region) == 0) {
    g_WinApi.VirtualFree(address, 0, win32::MEM_RELEASE);
    return -1;
  }
  info->address = address;
  info->size = region.RegionSize;
  return 0;
}

void* Heap_PlatformGetAddress(void*, HeapPlatformInfo* info) { return info->address; }

std::size_t Heap_PlatformGetSize(void*, HeapPlatformInfo* info) { return info->size; }

int Heap_PlatformFree(void*, HeapPlatformInfo* info) {
  void* previous = nullptr;
  {
    KeptChunk& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    previous = kept.address;
    kept.address = info->address;
    kept.size = info->size;
  }
  // The older chunk goes back; the one just given back is the likelier
  // to suit the next request.
  if (previous != nullptr && !ReleaseRegion(previous)) return -1;
  return 0;
}

void Heap_PlatformReleaseKept() {
  void* address = nullptr;
  {
    KeptChunk& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    address = kept.address;
    kept.address = nullptr;
    kept.size = 0;
  }
  if (address != nullptr) ReleaseRegion(address);
}

const HeapPlatformCallbacks kHeapPlatformCallbacks = {Heap_PlatformAlloc, Heap_PlatformGetAddress,
                                                      Heap_PlatformGetSize, Heap_PlatformFree};

}  // namespace RuZiv
