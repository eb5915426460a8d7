#pragma once
// Carving: a free block becomes a used one and its tail, when large enough,
// a free block of its own. Inline (always: as a call, its seven arguments
// and saved registers were a tenth of an allocation), for the allocation
// and the resize in place.

#include <cstring>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeapTlsf.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

// Turns the free block into a used one at `user` and splits off the tail
// when it is large enough.
[[gnu::always_inline]] inline void CarveBlock(HeapRecord* heap, MemTag* tag, std::uint8_t* user,
                                             std::uint32_t userSize, std::uint32_t rounded, const char* file,
                                             int line) {
  std::uint8_t* split = SplitPointFor(user, rounded);
  const std::uint64_t remaining = AddressOf(tag) + tag->Size - AddressOf(split);
  const bool splits = remaining >= kHeapMinBlockSize;
  poison::OpenCarved(user, userSize, splits ? split : nullptr);

  ++heap->UseTagNum;
  ++tag->UseHeapMem->UseMemTagCount;
  tag->userSize = userSize;
  tag->UserAddress = user;
  WriteBackOffset(user, static_cast<std::uint32_t>(user - BytesOf(tag)));
  UnlinkFree(heap, tag);  // LinkUsed sets the links
  StampTag(heap, tag, file, line);
  LinkUsed(heap, tag);

  if (splits) {
    // Every field is written below or by the stamp and the class push; a
    // whole-record clear first would stall on memory not yet in the cache.
    auto* rest = reinterpret_cast<MemTag*>(split);
    rest->userSize = 0;
    rest->UserAddress = nullptr;
    rest->Size = static_cast<std::uint32_t>(remaining);
    rest->UseHeapMem = tag->UseHeapMem;
    StampFreeTag(heap, rest,
                 static_cast<std::uint8_t>(kTagPrevIsNeighbour | (tag->flags & kTagNextIsNeighbour)));
    rest->Prev = tag;
    rest->Next = tag->Next;
    if (tag->Next != nullptr) {
      tag->Next->Prev = rest;
    } else {
      heap->lastTag = rest;
    }
    tag->Next = rest;
    tag->flags |= kTagNextIsNeighbour;
    tag->Size = static_cast<std::uint32_t>(split - BytesOf(tag));
    // Guard 2 of the remainder is the block's own guard 2, already in
    // place at the block's end (and far from the rest in a large block).
    std::memset(Guard1Of(rest), kGuardByte, kHeapGuardSize);
    std::memset(Guard2Of(tag), kGuardByte, kHeapGuardSize);
    PushFree(heap, rest);
  } else {
    --heap->FreeTagNum;
  }
  // Guard 1 stays where the free block had it; without a split so does
  // guard 2.
  heap->TotalFreeSize -= tag->Size;
  heap->TotalUseSize += tag->Size;
  heap->lastCarved = tag;
}

}  // namespace RuZiv::heap_detail
