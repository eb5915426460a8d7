#pragma once
// The free side of the deferred merge (see RzHeapDeferredMerge.cpp), inline
// because every free of the block handed out last goes through it.

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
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
  MarkFree(heap, tag);
  --heap->FreeTagNum;  // the successor's block becomes part of this one
  poison::CloseSeam(BytesOf(next));
  heap->deferredMerge = tag;
  return true;
}

}  // namespace RuZiv::heap_detail
