// The deferred merge of the block freed last with the free block after it.
//
// A program that frees the block it asked for last and then asks for one of
// the same size (a buffer of a loop, a text rebuilt) makes the heap merge
// the block with its free successor, push the merged block into its class,
// take it out again and split it at the very place the merge joined it.
// When the class search would take the merged block, all that work leaves
// the blocks as they were, apart from the stamps of the two tags and the
// class list the successor sits in. So that free keeps the two blocks
// apart, counting them as merged, and the next operation on the heap either
// finds that case and only restamps the two tags, or completes the merge
// first. Block places, ids, lists, counts and sanitizer marks come out as
// without the deferral.

#include <cstring>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

namespace {

// The merge leaves guard 2 of the block, the successor's tag and its guard 1
// inside one free block.
void OpenSeam(MemTag* next) {
  poison::Unpoison(BytesOf(next) - kHeapGuardSize, kHeapGuardSize + kMemTagSize + kHeapGuardSize);
}

// Whether the class search from `from` would take the merged block, of
// class `merged`, once `next` (still in its class) were taken out. The
// merged block would be pushed at the head of its class, so it wins against
// another block of that class.
bool SearchTakes(HeapRecord* heap, SizeClass merged, SizeClass from, const MemTag* next) {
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

// The merge of `block` with `next`, which is in no class list any more.
void FinishMerge(HeapRecord* heap, MemTag* block, MemTag* next) {
  ++heap->FreeTagNum;  // counted as merged already; Absorb counts it again
  Absorb(heap, block, next);
  PushFree(heap, block);
}

}  // namespace

void CompleteDeferredMerge(HeapRecord* heap) {
  MemTag* block = heap->deferredMerge;
  MemTag* next = block->Next;
  heap->deferredMerge = nullptr;
  OpenSeam(next);
  RemoveFree(heap, next);
  FinishMerge(heap, block, next);
}

std::uint8_t* ReuseDeferredBlock(HeapRecord* heap, std::uint32_t userSize, std::uint32_t alignment,
                                 std::uint32_t rounded, SizeClass from, const char* file, int line) {
  MemTag* block = heap->deferredMerge;
  MemTag* next = block->Next;
  heap->deferredMerge = nullptr;
  OpenSeam(next);
  std::uint8_t* user = UserAddressFor(block, alignment);
  const bool samePlace = SplitPointFor(user, rounded) == BytesOf(next) && next->Size >= kHeapMinBlockSize;
  const SizeClass merged = samePlace ? ClassOf(std::uint64_t{block->Size} + next->Size) : SizeClass{};
  if (!samePlace || !SearchTakes(heap, merged, from, next)) {
    RemoveFree(heap, next);
    FinishMerge(heap, block, next);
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
    RemoveFree(heap, next);
    PushFree(heap, next);
  }
  heap->TotalFreeSize -= block->Size;
  heap->TotalUseSize += block->Size;
  heap->lastCarved = block;
  return user;
}

}  // namespace RuZiv::heap_detail
