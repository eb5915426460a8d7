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
// without the deferral. The free and the reuse, on the paths of every
// allocation and free, are inline in RzHeapDeferredMerge.h.

#include "library/core/memory/RzHeapDeferredMerge.h"

namespace RuZiv::heap_detail {

void MergeDeferred(HeapRecord* heap, MemTag* block, MemTag* next) {
  RemoveFree(heap, next);
  ++heap->FreeTagNum;  // counted as merged already; Absorb counts it again
  Absorb(heap, block, next);
  PushFree(heap, block);
}

void CompleteDeferredMerge(HeapRecord* heap) {
  MemTag* block = heap->deferredMerge;
  MemTag* next = block->Next;
  heap->deferredMerge = nullptr;
  OpenSeam(next);
  MergeDeferred(heap, block, next);
}

}  // namespace RuZiv::heap_detail
