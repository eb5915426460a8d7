#pragma once
// The tagged heap: a two-level segregated-fit allocator over large chunks
// of memory obtained through four platform callbacks. Every block, used or
// free, starts with a tag (MemTag) that names the source file and line of
// its allocation; 16-byte guard patterns surround every user area, free
// neighbours are merged, emptied chunks go back to the system, and
// HeapErrorCheck verifies the whole structure.
//
// Misuse and corruption (a pointer without a valid tag, a double free,
// broken guards, inconsistent classes or totals) are fatal: the message
// and the block's dump go to the log and the program stops at once.
//
// Layout of a block (all offsets from the tag, which is 16-byte aligned):
//   MemTag | guard 1 (16 x 0xAA) | ... | back offset (uint32) | user area
//   ... | guard 2 (last 16 bytes of the block, 0xAA)
// The back offset, right before the user area, is the distance from the
// tag to the user area, so a user pointer finds its tag.

#include <cstddef>
#include <cstdint>

#include "library/core/threads/RzThread.h"

namespace RuZiv {

struct HeapRecord;
struct HeapMemInfo;

// Filled by the allocate callback: where the chunk lies and how big it is.
struct HeapPlatformInfo {
  void* address;
  std::size_t size;
  std::uint8_t reserved[16];
};

struct HeapPlatformCallbacks {
  // Obtains a chunk of at least `size` bytes: 0, or negative on failure.
  int (*allocate)(void* userData, HeapPlatformInfo* info, std::size_t size);
  void* (*getAddress)(void* userData, HeapPlatformInfo* info);
  std::size_t (*getSize)(void* userData, HeapPlatformInfo* info);
  int (*free)(void* userData, HeapPlatformInfo* info);
};

inline constexpr std::uint32_t kMemTagMagic = 0x4D454D44;  // "DMEM" in memory order
inline constexpr std::size_t kMemTagFileNameSize = 18;

// Tag flags. Bits 0-1 hold bits 16-17 of the line number.
inline constexpr std::uint8_t kTagLineHighMask = 0x03;
inline constexpr std::uint8_t kTagInUse = 0x04;
// The next tag of the heap's tag list is this block's physical successor.
inline constexpr std::uint8_t kTagNextIsNeighbour = 0x08;
// The previous tag of the heap's tag list is this block's physical predecessor.
inline constexpr std::uint8_t kTagPrevIsNeighbour = 0x10;

// The tag of every block. The user size sits beside `Size` so that the
// record has no padding: 96 bytes with 64-bit pointers.
struct MemTag {
  std::uint32_t MagicID;
  // NUL-terminated; the last 17 characters of a longer source path.
  char fileName[kMemTagFileNameSize];
  std::uint8_t flags;
  std::uint8_t FLI;
  std::uint8_t SLI;
  std::uint8_t idHigh;  // id bits 16-23
  std::uint16_t idLow;  // id bits 0-15
  std::uint16_t time;
  std::uint16_t lineLow;  // line bits 0-15
  // The whole block, tag and guards included; a multiple of 16.
  std::uint32_t Size;
  std::uint32_t userSize;
  std::uint8_t* UserAddress;
  // Neighbours in the heap's tag list (all tags of all chunks).
  MemTag* Prev;
  MemTag* Next;
  // The used list for a used block, the class list for a free one.
  MemTag* listPrev;
  MemTag* listNext;
  HeapRecord* heap;
  HeapMemInfo* UseHeapMem;
};

// At the first 16-byte boundary of every chunk.
struct HeapMemInfo {
  void* address;  // as obtained
  std::size_t size;
  std::uint8_t* alignedAddress;
  std::size_t alignedSize;
  std::uint8_t* firstTagAddress;
  std::size_t usableSize;  // from the first tag to the end, rounded down to 16
  std::int32_t UseMemTagCount;
  std::uint32_t flags;  // kChunkObtainedAutomatically
  MemTag* firstTag;
  HeapMemInfo* prev;
  HeapMemInfo* next;
  HeapPlatformInfo platformInfo;
};

inline constexpr std::uint32_t kChunkObtainedAutomatically = 0x01;

inline constexpr int kTlsfClassCount = 32;

inline constexpr std::int32_t kHeapTypeTlsf = 1;

struct HeapRecord {
  std::int32_t autoAllocation;
  std::uint32_t autoAllocationUnit;
  void* userData;
  HeapPlatformCallbacks callbacks;
  std::int32_t allocationType;
  std::uint32_t Aligned;
  std::uint32_t idCounter;  // 24 bits
  std::uint16_t timeStamp;
  std::int32_t UseSeparateInfo;
  HeapMemInfo* chunks;  // newest first
  std::int32_t FreeTagNum;
  std::uint64_t TotalFreeSize;
  MemTag* firstTag;
  MemTag* lastTag;
  std::int32_t UseTagNum;
  std::uint64_t TotalUseSize;
  MemTag* usedHead;
  MemTag* usedTail;
  SysLock lock;
  std::uint32_t firstLevelBitmap;
  std::uint32_t secondLevelBitmaps[kTlsfClassCount];
  MemTag* classHeads[kTlsfClassCount][kTlsfClassCount];
  // The tag file name last made from a caller's name, and that name after
  // the magic, as a tag starts with them: most allocations come from a few
  // places, so the name is cut only when the caller changes.
  const char* fileNameSource;
  std::uint8_t tagHead[sizeof(std::uint32_t) + kMemTagFileNameSize];
  // The block freed last, when its merge with the free block after it is
  // still to be done (see RzHeapDeferredMerge.cpp); null otherwise. The
  // counts already treat the two as merged.
  MemTag* deferredMerge;
  // The block the last allocation handed out: only its free is deferred.
  const MemTag* lastCarved;
  // Takes the back link of a class list's missing neighbour: a block taken
  // from or put at the end of its list writes its neighbour's back link
  // here, so that it does not branch on whether the neighbour is there.
  // Written, never read.
  MemTag* missingNeighbourLink;
};

// Sizes that follow from the record sizes (with 32-bit pointers they would
// be an 80-byte tag, a 144-byte smallest block and a 224-byte smallest
// chunk).
inline constexpr std::uint32_t kHeapGuardSize = 16;
inline constexpr std::uint32_t kHeapBackOffsetSize = 4;
inline constexpr std::uint32_t kMemTagSize = sizeof(MemTag);
// Tag, guard 1 and back offset, rounded up to 16: where a 16-aligned user
// area starts.
inline constexpr std::uint32_t kHeapLeadSize =
    (kMemTagSize + kHeapGuardSize + kHeapBackOffsetSize + 15) / 16 * 16;
// The smallest block: lead, 16 user bytes and guard 2. A carve leaves a
// remainder of at least this much as a free block of its own.
inline constexpr std::uint32_t kHeapMinBlockSize = kHeapLeadSize + 16 + kHeapGuardSize;
inline constexpr std::uint32_t kHeapMemInfoSize = (sizeof(HeapMemInfo) + 15) / 16 * 16;
inline constexpr std::uint32_t kHeapMinChunkSize = kHeapMemInfoSize + kHeapMinBlockSize;

static_assert(sizeof(MemTag) % 16 == 0, "tags keep the blocks 16-byte aligned");
static_assert(sizeof(HeapPlatformInfo) == 32);

// 0, or -1 for an allocation type other than TLSF or when the start memory
// cannot be added. The alignment is rounded up to a multiple of 16 (0 gives
// 16). No memory is taken when there is no start memory.
int Heap_Initialize(HeapRecord* heap, std::int32_t allocationType, std::uint32_t alignment,
                    std::int32_t autoAllocation, std::uint32_t autoAllocationUnit, void* userData,
                    const HeapPlatformCallbacks& callbacks, void* startMemory, std::size_t startSize);
// Gives every automatically obtained chunk back and clears the record.
void Heap_Terminate(HeapRecord* heap);
void Heap_SetTimeStamp(HeapRecord* heap, std::uint16_t value);

// Null for a size of 0, beyond the largest class, or when the heap cannot
// grow. Alignment 0 takes the heap's default; below 16 becomes 16.
void* Heap_Allocate(HeapRecord* heap, std::size_t size, std::uint32_t alignment, const char* file, int line);
// These find the heap through the block's tag. Null is ignored (0).
int FreeMemory(void* pointer);
// Null for a null pointer or a size of 0 (the block stays), and when no
// block can be had (the old block stays valid).
void* ReallocMemory(void* pointer, std::size_t size, std::uint32_t alignment, const char* file, int line);
std::uint32_t GetAllocSize(void* pointer);

// Address 0: obtain a chunk of at least `size` bytes through the callbacks.
// 0, or -1 (with a log line) when no memory could be had or it is too small.
int Heap_AddMemory(HeapRecord* heap, void* address, std::size_t size);
// Gives back the empty chunk that starts at `address`. 0.
int SubHeapMemory(HeapRecord* heap, void* address);

// One log line about a block: sizes, time, file, line, id, address and its
// first bytes.
void Heap_DumpTag(const MemTag* tag);
// Every used block: chunks newest first, blocks by address within a chunk.
void Heap_DumpAll(HeapRecord* heap);
// 0 for a consistent heap; any finding is fatal.
int HeapErrorCheck(HeapRecord* heap);

// The platform callbacks over the system's virtual memory.
int Heap_PlatformAlloc(void* userData, HeapPlatformInfo* info, std::size_t size);
void* Heap_PlatformGetAddress(void* userData, HeapPlatformInfo* info);
std::size_t Heap_PlatformGetSize(void* userData, HeapPlatformInfo* info);
// Keeps the chunk for a later request it suits (see RzHeapPlatform.cpp);
// the oldest kept chunks go back to the system beyond a bound.
int Heap_PlatformFree(void* userData, HeapPlatformInfo* info);
// Gives the kept chunks back to the system (at library end).
void Heap_PlatformReleaseKept();
extern const HeapPlatformCallbacks kHeapPlatformCallbacks;

}  // namespace RuZiv
