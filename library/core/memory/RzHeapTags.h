#pragma once
// The tag reads and writes of every allocation and free, inline so that
// the allocation and free paths run without calls: finding a tag from a
// user pointer, the guard and in-use checks of a tag that may be stale,
// stamping a tag used or free, and fetching the lines a free will touch.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

// Guards of a block that may be a stale tag inside freed memory.
inline bool IsGuard(const std::uint8_t* guard) {
  static_assert(kHeapGuardSize == 2 * sizeof(std::uint64_t));
  constexpr std::uint64_t kGuardWord = 0xAAAAAAAAAAAAAAAAull;
  std::uint64_t words[2];
  poison::ReadUnchecked(words, guard, sizeof words);
  return words[0] == kGuardWord && words[1] == kGuardWord;
}

inline bool GuardsIntact(const MemTag* tag) {
  return IsGuard(BytesOf(tag) + kMemTagSize) &&
         IsGuard(BytesOf(tag) + poison::Peek(&tag->Size) - kHeapGuardSize);
}

inline bool StillInUse(const MemTag* tag) { return (poison::Peek(&tag->flags) & kTagInUse) != 0; }

inline HeapRecord* OwnerOf(const MemTag* tag) { return poison::Peek(&tag->heap); }

inline MemTag* FindTag(void* pointer) {
  // With the default alignment the tag lies a fixed distance before the
  // user area: fetching it now overlaps its misses with the back offset's.
  // It spans two lines; the second holds the links a free follows next.
  __builtin_prefetch(BytesOf(pointer) - kHeapLeadSize);
  __builtin_prefetch(BytesOf(pointer) - kHeapLeadSize + kMemTagSize - 1);
  const auto offset =
      poison::Peek(reinterpret_cast<const std::uint32_t*>(BytesOf(pointer) - kHeapBackOffsetSize));
  auto* tag = reinterpret_cast<MemTag*>(BytesOf(pointer) - offset);
  return poison::Peek(&tag->MagicID) == kMemTagMagic ? tag : nullptr;
}

inline void PrefetchAround(const MemTag* tag) {
  __builtin_prefetch(BytesOf(tag) + poison::Peek(&tag->Size) - kHeapGuardSize, 1);
  PrefetchLink(poison::Peek(&tag->Prev));
  PrefetchLink(poison::Peek(&tag->Next));
  PrefetchLink(poison::Peek(&tag->listPrev));
  PrefetchLink(poison::Peek(&tag->listNext));
}

// The tag's fields from SLI to the line's low 16 bits fill the 8 bytes at
// offset 24, and a stamp writes them with one store: every store still
// pending when the memory lock is next entered holds up its locked
// instruction, and a stamp is a good part of an operation's stores.
static_assert(offsetof(MemTag, SLI) == 24 && offsetof(MemTag, idHigh) == 25 &&
              offsetof(MemTag, idLow) == 26 && offsetof(MemTag, time) == 28 &&
              offsetof(MemTag, lineLow) == 30);
static_assert(std::endian::native == std::endian::little);
inline void StoreSliIdTimeLine(MemTag* tag, std::uint32_t id, std::uint16_t time, std::uint16_t lineLow) {
  const std::uint64_t word = std::uint64_t{tag->SLI} | (std::uint64_t{(id >> 16) & 0xFF} << 8) |
                             (std::uint64_t{id & 0xFFFF} << 16) | (std::uint64_t{time} << 32) |
                             (std::uint64_t{lineLow} << 48);
  std::memcpy(BytesOf(tag) + offsetof(MemTag, SLI), &word, sizeof word);
}

// A tag's first 22 bytes, the magic and the file name, from an image of
// them: two stores (the second overlapping the first) where the magic and
// the name apart took three.
static_assert(offsetof(MemTag, fileName) == sizeof(std::uint32_t));
inline constexpr std::size_t kTagHeadSize = sizeof(std::uint32_t) + kMemTagFileNameSize;
inline void StoreTagHead(MemTag* tag, const std::uint8_t (&head)[kTagHeadSize]) {
  std::memcpy(BytesOf(tag), head, 16);
  std::memcpy(BytesOf(tag) + kTagHeadSize - 8, head + kTagHeadSize - 8, 8);
}

// The line, owning heap, the next id and the time stamp, with the flags
// given whole (the caller keeps or sets the neighbour flags); the caller
// writes the magic and the file name.
inline void StampFields(HeapRecord* heap, MemTag* tag, int line, std::uint8_t flags) {
  if (line < 0) line = 0;
  const auto lineBits = static_cast<std::uint32_t>(line);
  tag->flags = static_cast<std::uint8_t>(flags | ((lineBits >> 16) & kTagLineHighMask));
  tag->heap = heap;
  StoreSliIdTimeLine(tag, heap->idCounter, heap->timeStamp, static_cast<std::uint16_t>(lineBits));
  // The counter never leaves 24 bits, so the wrap to 0 is a mask.
  heap->idCounter = (heap->idCounter + 1) & kMaxId;
}

inline void StampTag(HeapRecord* heap, MemTag* tag, const char* file, int line) {
  if (file == nullptr) {
    tag->MagicID = kMemTagMagic;
    StoreFileName(tag, file);
  } else if (file != heap->fileNameSource) {
    tag->MagicID = kMemTagMagic;
    StoreFileName(tag, file);
    std::memcpy(heap->tagHead, tag, kTagHeadSize);
    heap->fileNameSource = file;
  } else {
    StoreTagHead(tag, heap->tagHead);
  }
  StampFields(heap, tag, line,
              static_cast<std::uint8_t>((tag->flags & (kTagNextIsNeighbour | kTagPrevIsNeighbour)) | kTagInUse));
}

inline void StampFreeTag(HeapRecord* heap, MemTag* tag, std::uint8_t neighbourFlags) {
  // The magic's bytes in memory order ("DMEM"), then the name "Free".
  static constexpr std::uint8_t kFreeTagHead[kTagHeadSize] = {'D', 'M', 'E', 'M', 'F', 'r', 'e', 'e'};
  static_assert(kMemTagMagic == ('D' | 'M' << 8 | 'E' << 16 | 'M' << 24));
  StoreTagHead(tag, kFreeTagHead);
  StampFields(heap, tag, 0, neighbourFlags);
}

// Makes a used block free without merging it and without counting it as a
// free block: counts of used blocks and sizes, in-use flag, used list,
// sanitizer marks.
inline void MarkFreeUncounted(HeapRecord* heap, MemTag* tag) {
  poison::CloseInterior(tag);
  --heap->UseTagNum;
  --tag->UseHeapMem->UseMemTagCount;
  heap->TotalUseSize -= tag->Size;
  heap->TotalFreeSize += tag->Size;
  tag->flags &= static_cast<std::uint8_t>(~kTagInUse);
  UnlinkUsed(heap, tag);
}

// The same, the block counted as one free block more.
inline void MarkFree(HeapRecord* heap, MemTag* tag) {
  MarkFreeUncounted(heap, tag);
  ++heap->FreeTagNum;
}

// `keep` takes over the block `drop` that follows it in memory, which is in
// no class list; the dropped tag is left where it was.
inline void Absorb(HeapRecord* heap, MemTag* keep, MemTag* drop) {
  keep->Size += drop->Size;
  keep->Next = drop->Next;
  if (drop->Next != nullptr) {
    drop->Next->Prev = keep;
  } else {
    heap->lastTag = keep;
  }
  keep->flags =
      static_cast<std::uint8_t>((keep->flags & ~kTagNextIsNeighbour) | (drop->flags & kTagNextIsNeighbour));
  --heap->FreeTagNum;
  poison::CloseSeam(BytesOf(drop));
}

}  // namespace RuZiv::heap_detail
