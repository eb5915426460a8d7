#pragma once
// The heap's size classes: 32 first-level classes by the highest set bit of
// a size, each cut into 32 second-level classes by the five bits below it.
// A bitmap per level finds the lowest non-empty class at or above a given
// one in constant time. Inline: every allocation and free goes through
// them several times.

#include <bit>
#include <cstdint>

#include "library/core/memory/RzHeap.h"

namespace RuZiv::heap_detail {

struct SizeClass {
  int fli;
  int sli;
};
// For sizes below 2^59 (blocks and requests stay far below that).
inline SizeClass ClassOf(std::uint64_t size) {
  if (size == 0) return {0, 0};
  const int fli = static_cast<int>(std::bit_width(size)) - 1;
  // The five bits below the top one: shifted up by five first, the size
  // has them right below bit fli + 5 however few bits it has (a size below
  // 32 gets zeros shifted in), so one shift down and a mask take them.
  const int sli = static_cast<int>(((size << 5) >> fli) & (kTlsfClassCount - 1));
  return {fli, sli};
}

// The back link of `next`, a block's neighbour in a class list, or the
// heap's spare slot when there is none. Whether a block has a neighbour in
// a short list is as good as random, and a mispredicted branch costs more
// than the store that the spare slot takes.
inline MemTag** PrevLinkOf(HeapRecord* heap, MemTag* next) {
  return next != nullptr ? &next->listPrev : &heap->missingNeighbourLink;
}

inline void PushFree(HeapRecord* heap, MemTag* tag) {
  const SizeClass c = ClassOf(tag->Size);
  MemTag*& head = heap->classHeads[c.fli][c.sli];
  tag->FLI = static_cast<std::uint8_t>(c.fli);
  tag->SLI = static_cast<std::uint8_t>(c.sli);
  tag->listPrev = nullptr;
  tag->listNext = head;
  *PrevLinkOf(heap, head) = tag;
  head = tag;
  heap->secondLevelBitmaps[c.fli] |= std::uint32_t{1} << c.sli;
  heap->firstLevelBitmap |= std::uint32_t{1} << c.fli;
}

// Takes the block out of its class and leaves its own links as they were,
// for a caller that links it into a list at once (the used list, or a
// class again).
inline void UnlinkFree(HeapRecord* heap, MemTag* tag) {
  const int fli = tag->FLI;
  const int sli = tag->SLI;
  MemTag* const prev = tag->listPrev;
  MemTag* const next = tag->listNext;
  MemTag** const forward = prev != nullptr ? &prev->listNext : &heap->classHeads[fli][sli];
  *forward = next;
  *PrevLinkOf(heap, next) = prev;
  // The bits of an emptied class and row are cleared with masks: whether a
  // list empties is as hard to predict as whether a block has neighbours.
  // The list emptied when the block was its only one, which its own links
  // tell without reading the head just written back.
  const std::uint32_t emptied = (prev == nullptr) & (next == nullptr);
  const std::uint32_t row = heap->secondLevelBitmaps[fli] & ~(emptied << sli);
  heap->secondLevelBitmaps[fli] = row;
  heap->firstLevelBitmap &= ~(std::uint32_t{row == 0} << fli);
}

inline void RemoveFree(HeapRecord* heap, MemTag* tag) {
  UnlinkFree(heap, tag);
  tag->listPrev = nullptr;
  tag->listNext = nullptr;
}

inline bool ClassBelow(SizeClass a, SizeClass b) {
  return a.fli < b.fli || (a.fli == b.fli && a.sli < b.sli);
}

// The class one step above that of `size`; fli 32 when there is none.
inline SizeClass ClassAbove(std::uint64_t size) {
  SizeClass c = ClassOf(size);
  if (++c.sli == kTlsfClassCount) {
    c.sli = 0;
    ++c.fli;
  }
  return c;
}

// The head of the lowest non-empty class at or above `from`; null when none.
inline MemTag* FindFreeFrom(HeapRecord* heap, SizeClass from) {
  const std::uint32_t inRow = heap->secondLevelBitmaps[from.fli] & (~std::uint32_t{0} << from.sli);
  if (inRow != 0) return heap->classHeads[from.fli][std::countr_zero(inRow)];
  if (from.fli + 1 >= kTlsfClassCount) return nullptr;
  const std::uint32_t rows = heap->firstLevelBitmap & (~std::uint32_t{0} << (from.fli + 1));
  if (rows == 0) return nullptr;
  const int fli = std::countr_zero(rows);
  // A row's first-level bit is set only while its second-level word is not
  // 0, so the bit scan needs no case for an empty word.
  return heap->classHeads[fli][__builtin_ctz(heap->secondLevelBitmaps[fli])];
}

}  // namespace RuZiv::heap_detail
