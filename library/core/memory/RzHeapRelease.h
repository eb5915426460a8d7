#pragma once
// Freeing a block, inline so that the front end's free runs without calls:
// finding and checking the tag, the deferred merge, merging with free
// neighbours and giving an emptied chunk back.

#include <cstdint>

#include "library/core/memory/RzHeapDeferredMerge.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeapTlsf.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

// Makes a used block free: counts, used list, merging with free physical
// neighbours (only the successor when `inPlace`), class list. Returns the
// resulting free block.
[[gnu::always_inline]] inline MemTag* Coalesce(HeapRecord* heap, MemTag* tag, bool inPlace) {
  MarkFree(heap, tag);
  if (!inPlace) {
    MemTag* prev = PhysicalPrev(tag);
    if (prev != nullptr && IsFree(prev)) {
      RemoveFree(heap, prev);
      Absorb(heap, prev, tag);
      tag = prev;
    }
  }
  MemTag* next = PhysicalNext(tag);
  if (next != nullptr && IsFree(next)) {
    RemoveFree(heap, next);
    Absorb(heap, tag, next);
  }
  PushFree(heap, tag);
  return tag;
}

// Frees a used block and gives its chunk back once the chunk is empty.
[[gnu::always_inline]] inline void ReleaseBlock(HeapRecord* heap, MemTag* tag) {
  HeapMemInfo* chunk = tag->UseHeapMem;
  Coalesce(heap, tag, false);
  if (chunk->UseMemTagCount == 0 && (chunk->flags & kChunkObtainedAutomatically) != 0) {
    SubHeapMemory(heap, chunk->address);
  }
}

// The tag of a block to free, its lines asked for; a pointer without a
// valid tag is fatal.
[[gnu::always_inline]] inline MemTag* TagToFree(void* pointer) {
  MemTag* tag = FindTag(pointer);
  if (tag == nullptr) {
    Fatal(nullptr,
          u"FreeMemory Error : メモリタグの MagicID が不正です、誤ったメモリアドレスが渡されたか、"
          u"メモリが破壊されています");
  }
  PrefetchAround(tag);
  return tag;
}

// Frees the block of `tag` in its heap, which the caller has locked; broken
// guards and a double free are fatal. Gives the block's user size.
[[gnu::always_inline]] inline std::uint32_t FreeTag(HeapRecord* heap, MemTag* tag) {
  SettleDeferredMerge(heap);
  if (!GuardsIntact(tag)) {
    Fatal(tag,
          u"FreeMemory Error : デバッグ領域の破壊を確認しました、メモリの不正なアクセスが発生したことが"
          u"考えられます");
  }
  if (!StillInUse(tag)) {
    Fatal(tag, u"FreeMemory Error : 解放済みのメモリに対して再度解放しようとしました");
  }
  const std::uint32_t userSize = tag->userSize;
  if (!DeferMerge(heap, tag)) ReleaseBlock(heap, tag);
  return userSize;
}

}  // namespace RuZiv::heap_detail
