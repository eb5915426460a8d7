// Writing and reading the heap's tags: guards, file names, ids, the used
// list, finding a tag from a user pointer, and the fatal stop.

#include <cstdlib>

#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv::heap_detail {

namespace {

// Guards of a block that may be a stale tag inside freed memory.
bool IsGuard(const std::uint8_t* guard) {
  static_assert(kHeapGuardSize == 2 * sizeof(std::uint64_t));
  constexpr std::uint64_t kGuardWord = 0xAAAAAAAAAAAAAAAAull;
  std::uint64_t words[2];
  poison::ReadUnchecked(words, guard, sizeof words);
  return words[0] == kGuardWord && words[1] == kGuardWord;
}

}  // namespace

bool GuardsIntact(const MemTag* tag) {
  return IsGuard(BytesOf(tag) + kMemTagSize) &&
         IsGuard(BytesOf(tag) + poison::Peek(&tag->Size) - kHeapGuardSize);
}

bool StillInUse(const MemTag* tag) { return (poison::Peek(&tag->flags) & kTagInUse) != 0; }

HeapRecord* OwnerOf(const MemTag* tag) { return poison::Peek(&tag->heap); }

MemTag SnapshotTag(const MemTag* tag) {
  MemTag seen;
  poison::ReadUnchecked(&seen, tag, sizeof seen);
  return seen;
}

void StoreFileName(MemTag* tag, const char* file) {
  if (file == nullptr) file = "NoName";
  std::size_t length = std::strlen(file);
  constexpr std::size_t kKept = kMemTagFileNameSize - 1;
  if (length > kKept) {
    file += length - kKept;
    length = kKept;
  }
  std::memcpy(tag->fileName, file, length);
  std::memset(tag->fileName + length, 0, kMemTagFileNameSize - length);
}

namespace {

// The magic, flags, line, owning heap, the next id and the time stamp; the
// neighbour flags are kept.
void StampFields(HeapRecord* heap, MemTag* tag, int line, bool inUse) {
  if (line < 0) line = 0;
  const auto lineBits = static_cast<std::uint32_t>(line);
  tag->MagicID = kMemTagMagic;
  tag->flags = static_cast<std::uint8_t>((tag->flags & (kTagNextIsNeighbour | kTagPrevIsNeighbour)) |
                                         ((lineBits >> 16) & kTagLineHighMask) | (inUse ? kTagInUse : 0));
  tag->lineLow = static_cast<std::uint16_t>(lineBits);
  tag->heap = heap;
  tag->idHigh = static_cast<std::uint8_t>(heap->idCounter >> 16);
  tag->idLow = static_cast<std::uint16_t>(heap->idCounter);
  heap->idCounter = heap->idCounter >= kMaxId ? 0 : heap->idCounter + 1;
  tag->time = heap->timeStamp;
}

constexpr char kFreeFileName[kMemTagFileNameSize] = "Free";

}  // namespace

void StampTag(HeapRecord* heap, MemTag* tag, const char* file, int line) {
  if (file == nullptr) {
    StoreFileName(tag, file);
  } else if (file != heap->fileNameSource) {
    StoreFileName(tag, file);
    std::memcpy(heap->fileName, tag->fileName, kMemTagFileNameSize);
    heap->fileNameSource = file;
  } else {
    std::memcpy(tag->fileName, heap->fileName, kMemTagFileNameSize);
  }
  StampFields(heap, tag, line, true);
}

void StampFreeTag(HeapRecord* heap, MemTag* tag) {
  std::memcpy(tag->fileName, kFreeFileName, kMemTagFileNameSize);
  StampFields(heap, tag, 0, false);
}

MemTag* FindTag(void* pointer) {
  const auto offset =
      poison::Peek(reinterpret_cast<const std::uint32_t*>(BytesOf(pointer) - kHeapBackOffsetSize));
  auto* tag = reinterpret_cast<MemTag*>(BytesOf(pointer) - offset);
  return poison::Peek(&tag->MagicID) == kMemTagMagic ? tag : nullptr;
}

void PrefetchAround(const MemTag* tag) {
  __builtin_prefetch(BytesOf(tag) + poison::Peek(&tag->Size) - kHeapGuardSize, 1);
  __builtin_prefetch(poison::Peek(&tag->Prev), 1);
  __builtin_prefetch(poison::Peek(&tag->Next), 1);
  __builtin_prefetch(poison::Peek(&tag->listPrev), 1);
  __builtin_prefetch(poison::Peek(&tag->listNext), 1);
}

void StopProgram(const MemTag* tag) {
  if (tag != nullptr) Heap_DumpTag(tag);
  std::abort();
}

}  // namespace RuZiv::heap_detail
