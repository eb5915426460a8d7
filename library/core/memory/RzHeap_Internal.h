#pragma once
// What the heap's source files share: size classes, tag and guard helpers,
// the heap lock and the fatal stop. Not for use outside the heap.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzHeap.h"
#include "library/core/memory/RzHeapTlsf.h"

namespace RuZiv::heap_detail {

inline constexpr std::uint8_t kGuardByte = 0xAA;
inline constexpr std::uint32_t kMaxId = 0xFFFFFF;
inline constexpr std::size_t kMiB = 1024 * 1024;

inline std::uintptr_t AddressOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
inline std::uint8_t* BytesOf(void* pointer) { return static_cast<std::uint8_t*>(pointer); }
inline std::uint8_t* BytesOf(MemTag* tag) { return reinterpret_cast<std::uint8_t*>(tag); }
inline const std::uint8_t* BytesOf(const MemTag* tag) { return reinterpret_cast<const std::uint8_t*>(tag); }

// Alignments are almost always powers of two, which need no division (a
// division costs as much as the rest of an allocation's arithmetic).
inline std::uint64_t RoundDown(std::uint64_t value, std::uint64_t unit) {
  if ((unit & (unit - 1)) == 0) return value & ~(unit - 1);
  return value / unit * unit;
}
inline std::uint64_t RoundUp(std::uint64_t value, std::uint64_t unit) {
  return RoundDown(value + unit - 1, unit);
}

// Asks for the line of a tag the next steps will write. A null link is
// skipped: a prefetch of address 0 costs a whole page-table walk that finds
// no page, which is dearer than the branch (far dearer in a virtual
// machine), and the end of a list is the common case in a small heap.
inline void PrefetchLink(const void* tag) {
  if (tag != nullptr) __builtin_prefetch(tag, 1);
}

inline bool IsUsed(const MemTag* tag) { return (tag->flags & kTagInUse) != 0; }
inline bool IsFree(const MemTag* tag) { return (tag->flags & kTagInUse) == 0; }
// The physical neighbours, when the tag list says they are ones.
inline MemTag* PhysicalNext(const MemTag* tag) {
  return (tag->flags & kTagNextIsNeighbour) != 0 ? tag->Next : nullptr;
}
inline MemTag* PhysicalPrev(const MemTag* tag) {
  return (tag->flags & kTagPrevIsNeighbour) != 0 ? tag->Prev : nullptr;
}

inline std::uint32_t TagId(const MemTag* tag) {
  return (static_cast<std::uint32_t>(tag->idHigh) << 16) | tag->idLow;
}
inline int TagLine(const MemTag* tag) {
  return static_cast<int>((static_cast<std::uint32_t>(tag->flags & kTagLineHighMask) << 16) | tag->lineLow);
}

inline std::uint8_t* Guard1Of(MemTag* tag) { return BytesOf(tag) + kMemTagSize; }
inline std::uint8_t* Guard2Of(MemTag* tag) { return BytesOf(tag) + tag->Size - kHeapGuardSize; }
// Bytes from the user address up to guard 2.
inline std::uint64_t CapacityOf(const MemTag* tag) {
  return AddressOf(tag) + tag->Size - kHeapGuardSize - AddressOf(tag->UserAddress);
}

// The first multiple of the alignment after a tag at `tag`, guard 1 and the
// back offset.
inline std::uint8_t* UserAddressFor(MemTag* tag, std::uint32_t alignment) {
  const std::uint64_t lead = AddressOf(tag) + kMemTagSize + kHeapGuardSize + kHeapBackOffsetSize;
  return reinterpret_cast<std::uint8_t*>(RoundUp(lead, alignment));
}

// Where a carve splits off the remainder: right after the user area of
// `rounded` bytes and guard 2, on a 16-byte boundary.
inline std::uint8_t* SplitPointFor(std::uint8_t* user, std::uint64_t rounded) {
  return reinterpret_cast<std::uint8_t*>(RoundDown(AddressOf(user) + rounded + kHeapGuardSize + 15, 16));
}

inline void WriteBackOffset(std::uint8_t* user, std::uint32_t offset) {
  std::memcpy(user - kHeapBackOffsetSize, &offset, sizeof offset);
}

// An alignment rounded up to a multiple of 16. One above the largest
// multiple of 16 that 32 bits hold stays at that multiple rather than
// wrapping to 0: no block can be that far aligned, so a request with it
// finds no room.
inline std::uint32_t AlignmentInSixteens(std::uint32_t alignment) {
  constexpr std::uint32_t kLargest = 0xFFFFFFF0u;
  return alignment > kLargest ? kLargest : static_cast<std::uint32_t>(RoundUp(alignment, 16));
}

// An alignment as the heap takes it: 0 is the heap's own, below 16 is 16,
// and any other becomes a multiple of 16.
inline std::uint32_t EffectiveAlignment(const HeapRecord* heap, std::uint32_t alignment) {
  if (alignment == 0) alignment = heap->Aligned;
  if (alignment < 16) return 16;
  return AlignmentInSixteens(alignment);
}

// Tag writing.
inline void FillGuards(MemTag* tag) {
  std::memset(Guard1Of(tag), kGuardByte, kHeapGuardSize);
  std::memset(Guard2Of(tag), kGuardByte, kHeapGuardSize);
}
// A copy of a tag that may be a stale one inside a freed block.
MemTag SnapshotTag(const MemTag* tag);
// Cuts a caller's source path to the tag's last 17 characters ("NoName"
// for none). The guard checks, stamping and finding of tags are inline in
// RzHeapTags.h: StampTag writes a used block's magic, file, line, owning
// heap, the next id and the time stamp (the name is cut only when `file`
// differs from the last caller's, so it must be a text that does not
// change, a source file's name); StampFreeTag the same for a free block.
void StoreFileName(MemTag* tag, const char* file);

// The used list keeps the order of the tag list.
inline void LinkUsed(HeapRecord* heap, MemTag* tag) {
  MemTag* before = tag->Prev;
  while (before != nullptr && IsFree(before)) before = before->Prev;
  MemTag* after = before != nullptr ? before->listNext : heap->usedHead;
  tag->listPrev = before;
  tag->listNext = after;
  if (before != nullptr) {
    before->listNext = tag;
  } else {
    heap->usedHead = tag;
  }
  if (after != nullptr) {
    after->listPrev = tag;
  } else {
    heap->usedTail = tag;
  }
}

inline void UnlinkUsed(HeapRecord* heap, MemTag* tag) {
  if (tag->listPrev != nullptr) {
    tag->listPrev->listNext = tag->listNext;
  } else {
    heap->usedHead = tag->listNext;
  }
  if (tag->listNext != nullptr) {
    tag->listNext->listPrev = tag->listPrev;
  } else {
    heap->usedTail = tag->listPrev;
  }
  tag->listPrev = nullptr;
  tag->listNext = nullptr;
}

// Logs (with Log_Printf), dumps the block when there is one, and stops.
[[noreturn]] void StopProgram(const MemTag* tag);
// False when a fatal report is already under way. The report goes through
// the log and the formatter, which take memory from the front end's heaps:
// a heap too broken for that fails again inside the report, and without
// this would report that failure inside itself until the stack ran out.
bool BeginFatalReport();
template <typename... Arguments>
[[noreturn]] void Fatal(const MemTag* tag, const char16_t* format, Arguments... arguments) {
  if (!BeginFatalReport()) std::abort();  // the first report is in the log already
  Log_Printf(format, arguments...);
  StopProgram(tag);
}

// Whether an operation takes the heap's own lock. The memory front end
// serialises its two heaps with its own lock for the whole of every call,
// so inside it the heap's lock would only be entered and left again, twice
// per allocation and free; the front end says that it holds the heaps.
enum class HeapLocking { Take, HeldByCaller };

// Holds a heap's own lock for a scope (unless the caller holds the heap).
class HeapLock {
 public:
  HeapLock(HeapRecord* heap, const char* file, int line, HeapLocking locking = HeapLocking::Take)
      : heap_(locking == HeapLocking::Take ? heap : nullptr) {
    if (heap_ != nullptr) SysLock_Enter(&heap_->lock, file, line);
  }
  ~HeapLock() {
    if (heap_ != nullptr) SysLock_Leave(&heap_->lock);
  }
  HeapLock(const HeapLock&) = delete;
  HeapLock& operator=(const HeapLock&) = delete;

 private:
  HeapRecord* heap_;
};

// ReallocMemory with the choice of locking (the front end allocates and
// frees through the inline paths of RzHeapAllocate.h and RzHeapRelease.h).
void* Reallocate(void* pointer, std::size_t size, std::uint32_t alignment, const char* file, int line,
                 HeapLocking locking);

// Allocation with the heap already locked (inside the heap, or by the
// front end, which holds its heaps). Growth is tried only when `mayGrow` is
// set. Never inlined: the inline allocation calls it for its rare paths.
[[gnu::noinline]] void* AllocateLocked(HeapRecord* heap, std::size_t size, std::uint32_t alignment,
                                       const char* file, int line, bool mayGrow);

// The deferred merge (RzHeapDeferredMerge.cpp). A free whose block follows
// no free block but is followed by one leaves that merge to the heap's next
// operation: when that is an allocation which the merged block would serve
// at the freed block's own place, with the remainder where the free block
// already is, the merge and the split undo each other and both are skipped.
// Every other operation completes the merge first, so nothing can tell.
//
// The free that defers (DeferMerge) and the allocation that reuses the
// block (ReuseDeferredBlock) are inline in RzHeapDeferredMerge.h.
//
// Completes the deferred merge, exactly as the free would have done.
void CompleteDeferredMerge(HeapRecord* heap);
inline void SettleDeferredMerge(HeapRecord* heap) {
  if (heap->deferredMerge != nullptr) CompleteDeferredMerge(heap);
}
// The merge of the pending block with `next` once the seam between them is
// open and the heap no longer records the merge as pending.
void MergeDeferred(HeapRecord* heap, MemTag* block, MemTag* next);
// Carving a free block (CarveBlock) is inline in RzHeapCarve.h.

}  // namespace RuZiv::heap_detail
