// The heaps' chunks come from the system's virtual memory, through the
// Windows function table.
//
// A heap gives a chunk back as soon as its last block is freed, so a
// program that empties a chunk and fills it again (one block allocated and
// freed in an otherwise empty heap, or a batch of buffers freed and
// allocated again) would map and unmap memory every time, and pay for
// every page again. So the chunk source keeps the chunks given back, up to
// a bound, and hands one out again to a request it suits (one at least as
// large and at most twice as large: the one given back last, else the
// smallest). A request that no kept chunk suits sends back the kept chunks
// of another order of size (less than half or more than twice the
// request's): the program's needs have changed.

#include <array>
#include <mutex>

#include "library/core/memory/RzHeap.h"
#include "library/core/winapi/RzWinApi.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace RuZiv {

namespace {

// A batch of buffers of up to 64 KiB fills a few small-heap chunks of 5-6
// MiB; a large-heap chunk is over 32 MiB.
constexpr std::size_t kKeptBytesLimit = std::size_t{64} * 1024 * 1024;
constexpr int kKeptChunksLimit = 16;

struct Region {
  void* address;
  std::size_t size;
};

struct KeptChunks {
  std::mutex mutex;
  std::array<Region, kKeptChunksLimit> regions{};  // oldest first
  int count = 0;
  std::size_t bytes = 0;

  void Remove(int index) {
    bytes -= regions[index].size;
    for (int i = index + 1; i < count; ++i) regions[i - 1] = regions[i];
    --count;
  }
};

// Never destroyed: chunks may be given back while the program ends.
KeptChunks& Kept() {
  static KeptChunks* const kept = new KeptChunks;
  return *kept;
}

// The leak checker looks for pointers in the memory it allocated itself and
// in the program's static data, not in chunks mapped here: what a block of
// these heaps points to (a lock's state, a file's record) would count as
// leaked when the program ends with it in use. So a chunk is shown to it
// while a heap holds it. The price: what a block that was never freed
// points to is no longer reported either (the layer's own count of blocks
// still shows that block).
void ShowToLeakCheck([[maybe_unused]] const Region& region) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_register_root_region(region.address, region.size);
#endif
}

void HideFromLeakCheck([[maybe_unused]] const Region& region) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_unregister_root_region(region.address, region.size);
#endif
}

bool ReleaseRegion(void* address) {
  WinApi_EnsureBound();
  if (g_WinApi.VirtualFree == nullptr) return false;
  return g_WinApi.VirtualFree(address, 0, win32::MEM_RELEASE) != 0;
}

bool ReleaseRegions(const Region* regions, int count) {
  bool released = true;
  for (int i = 0; i < count; ++i) released = ReleaseRegion(regions[i].address) && released;
  return released;
}

bool Suits(const Region& region, std::size_t size) { return region.size >= size && region.size / 2 <= size; }
bool OfAnotherOrder(const Region& region, std::size_t size) {
  return region.size * 2 < size || region.size / 2 > size;
}

// The kept chunk given back last when it suits `size`, else the smallest
// that does, or null.
Region TakeKeptChunk(std::size_t size) {
  Region dropped[kKeptChunksLimit];
  int droppedCount = 0;
  {
    KeptChunks& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    // The chunk given back last first: a heap that empties and refills one
    // chunk takes it straight back, without a look at the others.
    int best = kept.count > 0 && Suits(kept.regions[kept.count - 1], size) ? kept.count - 1 : -1;
    if (best < 0) {
      for (int i = 0; i < kept.count; ++i) {
        if (Suits(kept.regions[i], size) && (best < 0 || kept.regions[i].size < kept.regions[best].size))
          best = i;
      }
    }
    if (best >= 0) {
      const Region taken = kept.regions[best];
      kept.Remove(best);
      return taken;
    }
    for (int i = kept.count - 1; i >= 0; --i) {
      if (OfAnotherOrder(kept.regions[i], size)) {
        dropped[droppedCount++] = kept.regions[i];
        kept.Remove(i);
      }
    }
  }
  ReleaseRegions(dropped, droppedCount);
  return Region{nullptr, 0};
}

}  // namespace

int Heap_PlatformAlloc(void*, HeapPlatformInfo* info, std::size_t size) {
  if (const Region kept = TakeKeptChunk(size); kept.address != nullptr) {
    info->address = kept.address;
    info->size = kept.size;
    ShowToLeakCheck(kept);
    return 0;
  }
  WinApi_EnsureBound();
  if (g_WinApi.VirtualAlloc == nullptr || g_WinApi.VirtualQuery == nullptr ||
      g_WinApi.VirtualFree == nullptr) {
    return -1;
  }
  void* address = g_WinApi.VirtualAlloc(nullptr, size, win32::MEM_COMMIT, win32::PAGE_READWRITE);
  if (address == nullptr) {
    // Refused: the chunks kept for later go back first, and the request is
    // made once more, rather than telling the program it is out of memory
    // while memory lies idle here.
    Heap_PlatformReleaseKept();
    address = g_WinApi.VirtualAlloc(nullptr, size, win32::MEM_COMMIT, win32::PAGE_READWRITE);
    if (address == nullptr) return -1;
  }
  win32::MEMORY_BASIC_INFORMATION region{};
  if (g_WinApi.VirtualQuery(address, &region, sizeof region) == 0) {
    g_WinApi.VirtualFree(address, 0, win32::MEM_RELEASE);
    return -1;
  }
  info->address = address;
  info->size = region.RegionSize;
  ShowToLeakCheck(Region{address, region.RegionSize});
  return 0;
}

void* Heap_PlatformGetAddress(void*, HeapPlatformInfo* info) { return info->address; }

std::size_t Heap_PlatformGetSize(void*, HeapPlatformInfo* info) { return info->size; }

int Heap_PlatformFree(void*, HeapPlatformInfo* info) {
  const Region given{info->address, info->size};
  HideFromLeakCheck(given);
  if (given.size > kKeptBytesLimit) return ReleaseRegion(given.address) ? 0 : -1;
  // The oldest kept chunks make room.
  Region dropped[kKeptChunksLimit];
  int droppedCount = 0;
  {
    KeptChunks& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    while (kept.count == kKeptChunksLimit || kept.bytes + given.size > kKeptBytesLimit) {
      dropped[droppedCount++] = kept.regions[0];
      kept.Remove(0);
    }
    kept.regions[kept.count++] = given;
    kept.bytes += given.size;
  }
  return ReleaseRegions(dropped, droppedCount) ? 0 : -1;
}

void Heap_PlatformReleaseKept() {
  Region released[kKeptChunksLimit];
  int count = 0;
  {
    KeptChunks& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    count = kept.count;
    for (int i = 0; i < count; ++i) released[i] = kept.regions[i];
    kept.count = 0;
    kept.bytes = 0;
  }
  ReleaseRegions(released, count);
}

const HeapPlatformCallbacks kHeapPlatformCallbacks = {Heap_PlatformAlloc, Heap_PlatformGetAddress,
                                                      Heap_PlatformGetSize, Heap_PlatformFree};

}  // namespace RuZiv
