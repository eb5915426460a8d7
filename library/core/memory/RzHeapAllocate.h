#pragma once
// The allocation path, inline so that the allocations of the front end and
// of AllocateLocked run without calls: class search, reuse of a block whose
// merge is pending, carving, and growth when no class can serve.

#include <cstdint>

#include "library/core/memory/RzHeapCarve.h"
#include "library/core/memory/RzHeapDeferredMerge.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeapTlsf.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

// Adds a chunk that holds a block of at least the class above `searchSize`:
// the request grows by steps of 1 % (at least 1 MiB) until it reaches that
// class, then the heap's unit is added, halved on failure down to 1 MiB.
bool GrowForRequest(HeapRecord* heap, std::uint64_t searchSize);

// The allocation for an effective alignment (`size` not 0), with the heap
// locked. Inlined into AllocateLocked twice, once for the alignment of 16
// that nearly every request has, where the size arithmetic folds into
// constants, and once for any other; and into the front end's allocation.
[[gnu::always_inline]] inline void* AllocateAligned(HeapRecord* heap, std::size_t size, std::uint32_t alignment,
                                                    const char* file, int line, bool mayGrow) {
  const std::uint64_t rounded = RoundUp(size, alignment);
  const std::uint64_t searchSize = RoundDown(rounded + kHeapMinBlockSize + 2ull * alignment - 1, alignment);
  if (size > 0xFFFFFFFFu || searchSize > 0xFFFFFFFFu) return nullptr;
  const SizeClass from = ClassAbove(searchSize);
  if (from.fli >= kTlsfClassCount) return nullptr;
  if (heap->deferredMerge != nullptr) {
    std::uint8_t* reused = ReuseDeferredBlock(heap, static_cast<std::uint32_t>(size), alignment,
                                              static_cast<std::uint32_t>(rounded), from, file, line);
    if (reused != nullptr) return reused;
    // The merge is done now, and the allocation starts over out of line:
    // carried on here, the search below would have to keep what the reuse
    // computed in registers, which the common paths then spill.
    [[unlikely]] return AllocateLocked(heap, size, alignment, file, line, mayGrow);
  }

  MemTag* tag = FindFreeFrom(heap, from);
  if (tag == nullptr) {
    // Growth adds a block that the class search finds; the second search
    // does not grow again.
    if (!mayGrow || !GrowForRequest(heap, searchSize)) return nullptr;
    return AllocateLocked(heap, size, alignment, file, line, false);
  }
  // The carve writes the remainder's tag after the user area, unlinks the
  // block from its class, links it into the used list after the nearest
  // used tag before it and points the next tag back at the remainder. The
  // remainder's place follows from the block's address alone, so its
  // lines are asked for before the block's tag is read: in a large heap
  // both are cache misses, and so they overlap.
  std::uint8_t* user = UserAddressFor(tag, alignment);
  std::uint8_t* remainder = user + rounded + kHeapGuardSize;
  __builtin_prefetch(remainder, 1);
  __builtin_prefetch(remainder + kMemTagSize + kHeapGuardSize - 1, 1);
  PrefetchLink(tag->listNext);
  PrefetchLink(tag->Prev);
  PrefetchLink(tag->Next);
  if (AddressOf(user) + rounded + kHeapGuardSize > AddressOf(tag) + tag->Size) {
    Fatal(nullptr, u"TLSF カテゴリ構造エラー 2  MemTag->Size %d", static_cast<int>(tag->Size));
  }
  CarveBlock(heap, tag, user, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(rounded), file,
             line);
  return user;
}

// The front end's allocation: the heap's own alignment, growth allowed,
// `size` not 0.
[[gnu::always_inline]] inline void* AllocateDefault(HeapRecord* heap, std::size_t size, const char* file,
                                                    int line) {
  if (heap->Aligned == 16) return AllocateAligned(heap, size, 16, file, line, true);
  return AllocateLocked(heap, size, 0, file, line, true);
}

}  // namespace RuZiv::heap_detail
