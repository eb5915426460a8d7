#pragma once
// The deferred merge's free and reuse (see RzHeapDeferredMerge.cpp), inline
// because they lie on the paths of every allocation and free.

#include <cstring>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeapTlsf.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

// Frees `tag` (used, checked) leaving its merge with the free block after
// it to the heap's next operation; false when it does not qualify. Only
// the block the last allocation handed out does: one freed right after it
// was handed out is a passing buffer, likely asked for again at once, while
// deferring other frees would only add work.
inline bool DeferMerge(HeapRecord* heap, MemTag* tag) {
  if (tag != heap->lastCarved) return false;
  // The last block of a chunk is merged at once: its chunk goes back.
  if (tag->UseHeapMem->UseMemTagCount == 1) return false;
  MemTag* prev = PhysicalPrev(tag);
  MemTag* next = PhysicalNext(tag);
  if ((prev != nullptr && IsFree(prev)) || next == nullptr || IsUsed(next)) return false;
  // Not counted: the successor's free block becomes part of this one.
  MarkFreeUncounted(heap, tag);
  poison::CloseSeam(BytesOf(next));
  heap->deferredMerge = tag;
  return true;
}

// The merge leaves guard 2 of the block, the successor's tag and its guard 1
// inside one free block.
inline void OpenSeam(MemTag* next) {
  poison::Unpoison(BytesOf(next) - kHeapGuardSize, kHeapGuardSize + kMemTagSize + kHeapGuardSize);
}

// Whether the class search from `from` would take the merged block, of
// class `merged`, once `next` (still in its class) were taken out. The
// merged block would be pushed at the head of its class, so it wins against
// another block of that class.
inline bool SearchTakes(HeapRecord* heap, SizeClass merged, SizeClass from, const MemTag* next) {
  if (ClassBelow(merged, from)) return false;
  const MemTag* other = FindFreeFrom(heap, from);
  if (other == next) {
    // The merged block is never of a lower class than `next`.
    const SizeClass own{next->FLI, next->SLI};
    if (next->listNext != nullptr) {
      other = next->listNext;
    } else if (!ClassBelow(own, merged)) {
      return true;
    } else {
      const SizeClass after =
          own.sli + 1 < kTlsfClassCount ? SizeClass{own.fli, own.sli + 1} : SizeClass{own.fli + 1, 0};
      other = after.fli < kTlsfClassCount ? FindFreeFrom(heap, after) : nullptr;
    }
  }
  return other == nullptr || !ClassBelow(SizeClass{other->FLI, other->SLI}, merged);
}

// With a deferred merge pending: the user address when the allocation is
// the one the deferral is for (done), else null with the merge completed.
// Always inlined: as a call, its seven arguments and saved registers cost
// a tenth of an allocation.
[[gnu::always_inline]] inline std::uint8_t* ReuseDeferredBlock(HeapRecord* heap, std::uint32_t userSize,
                                                               std::uint32_t alignment, std::uint32_t rounded,
                                                               SizeClass from, const char* file, int line) {
  MemTag* block = heap->deferredMerge;
  MemTag* next = block->Next;
  heap->deferredMerge = nullptr;
  OpenSeam(next);
  std::uint8_t* user = UserAddressFor(block, alignment);
  const bool samePlace = SplitPointFor(user, rounded) == BytesOf(next) && next->Size >= kHeapMinBlockSize;
  const SizeClass merged = samePlace ? ClassOf(std::uint64_t{block->Size} + next->Size) : SizeClass{};
  if (!samePlace || !SearchTakes(heap, merged, from, next)) {
    MergeDeferred(heap, block, next);
    return nullptr;
  }

  // What the merge and the carve would write, without what the one would
  // write and the other undo.
  poison::OpenCarved(user, userSize, BytesOf(next));
  ++heap->UseTagNum;
  ++block->UseHeapMem->UseMemTagCount;
  block->userSize = userSize;
  block->UserAddress = user;
  block->FLI = static_cast<std::uint8_t>(merged.fli);
  block->SLI = static_cast<std::uint8_t>(merged.sli);
  WriteBackOffset(user, static_cast<std::uint32_t>(user - BytesOf(block)));
  StampTag(heap, block, file, line);
  LinkUsed(heap, block);

  // The remainder is the successor, at its place and with its size.
  next->userSize = 0;
  next->UserAddress = nullptr;
  StampFreeTag(heap, next,
               static_cast<std::uint8_t>(kTagPrevIsNeighbour | (next->flags & kTagNextIsNeighbour)));
  std::memset(Guard1Of(next), kGuardByte, kHeapGuardSize);
  std::memset(Guard2Of(block), kGuardByte, kHeapGuardSize);
  // The remainder goes to the head of its class; one already there stays.
  if (next->listPrev != nullptr) {
    UnlinkFree(heap, next);
    PushFree(heap, next);
  }
  heap->TotalFreeSize -= block->Size;
  heap->TotalUseSize += block->Size;
  heap->lastCarved = block;
  return user;
}

}  // namespace RuZiv::heap_detail
