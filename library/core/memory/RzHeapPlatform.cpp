// The heaps' chunks come from the system's virtual memory, through the
// Windows function table.

#include "library/core/memory/RzHeap.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

int Heap_PlatformAlloc(void*, HeapPlatformInfo* info, std::size_t size) {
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
  WinApi_EnsureBound();
  if (g_WinApi.VirtualFree == nullptr) return -1;
  return g_WinApi.VirtualFree(info->address, 0, win32::MEM_RELEASE) != 0 ? 0 : -1;
}

const HeapPlatformCallbacks kHeapPlatformCallbacks = {Heap_PlatformAlloc, Heap_PlatformGetAddress,
                                                      Heap_PlatformGetSize, Heap_PlatformFree};

}  // namespace RuZiv
