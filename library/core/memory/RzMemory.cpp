#include "library/core/memory/RzMemory.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzHeapAllocate.h"
#include "library/core/memory/RzHeapRelease.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeap_Internal.h"
#include "library/core/system/RzClock.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/threads/RzSysLockInline.h"
#include "library/core/threads/RzThread.h"

namespace RuZiv {

HeapRecord g_SmallHeap;
HeapRecord g_LargeHeap;

namespace {

SysLock g_MemoryLock;
int g_heapsInitialized = 0;
std::uint32_t g_totalSize = 0;
std::int32_t g_allocCount = 0;

// The memory lock, made by whichever call comes first (a static's guard is
// one plain test once made, where a once flag is a call on every entry).
SysLock* CreatedMemoryLock() {
  static SysLock* const created = [] {
    SysLock_Init(&g_MemoryLock);
    return &g_MemoryLock;
  }();
  return created;
}

// Entered and left inline: every allocation and free takes it.
class MemoryLock {
 public:
  explicit MemoryLock(int line) { lock_detail::EnterLock(CreatedMemoryLock(), __FILE__, line); }
  ~MemoryLock() { lock_detail::LeaveLock(&g_MemoryLock); }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;
};

void EnsureHeaps() {
  if (g_heapsInitialized == 0) Memory_InitHeaps();
}

// With the memory lock held: 1 while a failed request's dump runs. Its log
// lines are formatted through the heap, and a request that fails there is
// not dumped again: every line would fail the same way, each one dumping
// anew, until the stack ran out.
int g_dumpingForFailure = 0;

// With the memory lock held: the report of a failed request (the dump of
// every block, and the heap check when asked).
void ReportFailedRequest(bool checkHeaps) {
  if (g_dumpingForFailure != 0) return;
  g_dumpingForFailure = 1;
  Memory_DumpAll();
  if (checkHeaps) Memory_CheckHeaps();
  g_dumpingForFailure = 0;
}

// The requested size of a block, read without judging the block: resizing
// it reports any misuse with its own message.
std::uint32_t PeekUserSize(void* block) {
  MemTag* tag = heap_detail::FindTag(block);
  return tag != nullptr ? heap_detail::poison::Peek(&tag->userSize) : 0;
}

}  // namespace

void Memory_InitHeaps() {
  MemoryLock lock(__LINE__);
  if (g_heapsInitialized != 0) return;
  Heap_Initialize(&g_SmallHeap, kHeapTypeTlsf, 16, 1, kSmallHeapUnit, nullptr, kHeapPlatformCallbacks,
                  nullptr, 0);
  Heap_Initialize(&g_LargeHeap, kHeapTypeTlsf, 16, 1, kLargeHeapUnit, nullptr, kHeapPlatformCallbacks,
                  nullptr, 0);
  g_heapsInitialized = 1;
}

void Memory_EndHeaps() {
  MemoryLock lock(__LINE__);
  if (g_heapsInitialized == 0) return;
  Heap_Terminate(&g_SmallHeap);
  Heap_Terminate(&g_LargeHeap);
  Heap_PlatformReleaseKept();
  g_heapsInitialized = 0;
  g_totalSize = 0;
  g_allocCount = 0;
}

void* Memory_Alloc(std::size_t size, const char* file, int line) {
  MemoryLock lock(__LINE__);
  EnsureHeaps();
  if (size == 0) size = 1;
  HeapRecord* heap = size > kSmallHeapLimit ? &g_LargeHeap : &g_SmallHeap;
  // The memory lock serialises both heaps, so the heap's own is not taken.
  void* block = heap_detail::AllocateDefault(heap, size, file, line);
  if (block == nullptr) {
    ReportFailedRequest(true);
    return nullptr;
  }
  g_totalSize += static_cast<std::uint32_t>(size);
  ++g_allocCount;
  return block;
}

void* Memory_AllocZeroed(std::size_t size, const char* file, int line) {
  void* block = Memory_Alloc(size, file, line);
  if (block != nullptr) std::memset(block, 0, size == 0 ? 1 : size);
  return block;
}

void* Memory_Realloc(void* block, std::size_t size, const char* file, int line) {
  if (block == nullptr) return Memory_Alloc(size, file, line);
  MemoryLock lock(__LINE__);
  const std::uint32_t oldSize = PeekUserSize(block);
  void* resized = heap_detail::Reallocate(block, size, 0, file, line, heap_detail::HeapLocking::HeldByCaller);
  if (resized == nullptr) {
    ReportFailedRequest(false);
    return nullptr;
  }
  g_totalSize = g_totalSize - oldSize + static_cast<std::uint32_t>(size);
  return resized;
}

void Memory_Free(void* block) {
  if (block == nullptr) return;
  MemoryLock lock(__LINE__);
  // The memory lock serialises both heaps, so the heap's own is not taken.
  MemTag* tag = heap_detail::TagToFree(block);
  g_totalSize -= heap_detail::FreeTag(heap_detail::OwnerOf(tag), tag);
  --g_allocCount;
}

std::uint32_t Memory_GetTotalSize() {
  MemoryLock lock(__LINE__);
  return g_totalSize;
}

std::int32_t Memory_GetAllocCount() {
  MemoryLock lock(__LINE__);
  return g_allocCount;
}

void Memory_LogTotals() {
  MemoryLock lock(__LINE__);
  char line[128];
  NarrowText_Format(line, sizeof line, "\tTotal size:%d(%.3fkb)  Alloc num:%d", static_cast<int>(g_totalSize),
                    g_totalSize / 1024.0, g_allocCount);
  Log_Printf(u"%S", line);
}

void Memory_DumpAll() {
  MemoryLock lock(__LINE__);
  Log_Add(u"\n");
  Log_Add(u"Alloc memory dump\n");
  if (g_heapsInitialized != 0) {
    Heap_DumpAll(&g_SmallHeap);
    Heap_DumpAll(&g_LargeHeap);
  }
  Memory_LogTotals();
  Log_Add(u"\n");
}

void Memory_CheckHeaps() {
  MemoryLock lock(__LINE__);
  if (g_heapsInitialized == 0) return;
  HeapErrorCheck(&g_SmallHeap);
  HeapErrorCheck(&g_LargeHeap);
}

void Memory_UpdateHeapClock() {
  MemoryLock lock(__LINE__);
  if (g_heapsInitialized == 0) return;
  const auto seconds = static_cast<std::uint16_t>(Clock_GetMilliseconds() / 1000);
  Heap_SetTimeStamp(&g_SmallHeap, seconds);
  Heap_SetTimeStamp(&g_LargeHeap, seconds);
}

}  // namespace RuZiv
