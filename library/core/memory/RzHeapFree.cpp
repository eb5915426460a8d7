// Freeing and resizing blocks, which find their heap through the tag (the
// free itself is inline in RzHeapRelease.h).

#include <algorithm>

#include "library/core/memory/RzHeapCarve.h"
#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapRelease.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv {

using namespace heap_detail;

int FreeMemory(void* pointer) {
  if (pointer == nullptr) return 0;
  MemTag* tag = TagToFree(pointer);
  HeapRecord* heap = OwnerOf(tag);
  HeapLock lock(heap, __FILE__, __LINE__);
  FreeTag(heap, tag);
  return 0;
}

void* heap_detail::Reallocate(void* pointer, std::size_t size, std::uint32_t alignment, const char* file,
                              int line, HeapLocking locking) {
  if (pointer == nullptr) return nullptr;
  MemTag* tag = FindTag(pointer);
  if (tag == nullptr) {
    Fatal(nullptr,
          u"ReallocMemory Error : メモリタグの MagicID が不正です、誤ったメモリアドレスが渡されたか、"
          u"メモリが破壊されています");
  }
  HeapRecord* heap = OwnerOf(tag);
  HeapLock lock(heap, __FILE__, __LINE__, locking);
  SettleDeferredMerge(heap);
  if (size == 0) return nullptr;
  alignment = EffectiveAlignment(heap, alignment);
  // Checked before the same-size shortcut too: stamping a freed block as
  // used would corrupt the class lists.
  if (!GuardsIntact(tag)) {
    Fatal(tag,
          u"ReallocMemory Error : デバッグ領域の破壊を確認しました、メモリの不正なアクセスが発生したことが"
          u"考えられます");
  }
  if (!StillInUse(tag)) {
    Fatal(tag, u"ReallocMemory Error : 解放済みのメモリに対して再確保をしようとしました");
  }
  if (size == tag->userSize) {
    StampTag(heap, tag, file, line);
    return pointer;
  }

  std::uint8_t* user = tag->UserAddress;
  const std::uint64_t needed = RoundUp(size, alignment);
  if (size <= 0xFFFFFFFFu && AddressOf(user) % alignment == 0) {
    const std::uint64_t capacity = CapacityOf(tag);
    MemTag* next = PhysicalNext(tag);
    const bool fits = RoundDown(capacity, alignment) >= needed;
    const bool fitsWithNext = next != nullptr && IsFree(next) && capacity + next->Size >= needed;
    if (fits || fitsWithNext) {
      MemTag* block = Coalesce(heap, tag, true);
      CarveBlock(heap, block, user, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(needed),
                 file, line);
      return user;
    }
  }

  void* moved = AllocateLocked(heap, size, alignment, file, line, true);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, user, std::min<std::size_t>(tag->userSize, size));
  ReleaseBlock(heap, tag);
  return moved;
}

void* ReallocMemory(void* pointer, std::size_t size, std::uint32_t alignment, const char* file, int line) {
  return heap_detail::Reallocate(pointer, size, alignment, file, line, HeapLocking::Take);
}

std::uint32_t GetAllocSize(void* pointer) {
  if (pointer == nullptr) return 0;
  MemTag* tag = FindTag(pointer);
  if (tag == nullptr) {
    Fatal(nullptr,
          u"GetAllocSize Error : メモリタグの MagicID が不正です、誤ったメモリアドレスが渡されたか、"
          u"メモリが破壊されています");
  }
  HeapRecord* heap = OwnerOf(tag);
  // Only reads the tag: a merge left pending does not change a used
  // block's size, and the block it waits on is already marked free.
  HeapLock lock(heap, __FILE__, __LINE__);
  if (!StillInUse(tag)) {
    Fatal(tag, u"GetAllocSize Error : 解放済みのメモリに対して確保メモリサイズの取得を行おうとしました");
  }
  return tag->userSize;
}

}  // namespace RuZiv
