// The heap's life cycle, its chunks, and allocation: class search, carving
// and growth.

#include <algorithm>

#include "library/core/memory/RzHeapAllocate.h"
#include "library/core/memory/RzHeapPoison.h"
#include "library/core/memory/RzHeapTags.h"
#include "library/core/memory/RzHeap_Internal.h"

namespace RuZiv {

using namespace heap_detail;

// Sets a heap up and clears it away, adds and removes the chunks its blocks are carved from, and
// holds the entry to allocation. Added memory becomes a chunk record followed by one free block
// over the rest, joined to the chunk list, the tag list and its size class. When no class can
// serve a request, GrowForRequest picks a chunk size and calls Heap_AddMemory with the lock
// already held, so the lock must be reentrant. Initialization creates that lock and has to come
// first.
int Heap_Initialize(HeapRecord* heap, std::int32_t allocationType, std::uint32_t alignment,
                    std::int32_t autoAllocation, std::uint32_t autoAllocationUnit, void* userData,
                    const HeapPlatformCallbacks& callbacks, void* startMemory, std::size_t startSize) {
  if (allocationType != kHeapTypeTlsf) return -1;
  *heap = HeapRecord{};
  heap->autoAllocation = autoAllocation;
  heap->autoAllocationUnit = autoAllocationUnit;
  heap->userData = userData;
  heap->callbacks = callbacks;
  heap->allocationType = allocationType;
  // Must not end up 0: HeapErrorCheck takes user addresses modulo this value.
  heap->Aligned = alignment == 0 ? 16 : AlignmentInSixteens(alignment);
  SysLock_Init(&heap->lock);
  // A null start is kept from Heap_AddMemory, where it would mean obtaining a chunk through the
  // callbacks.
  if (startMemory != nullptr && Heap_AddMemory(heap, startMemory, startSize) != 0) {
    SysLock_Delete(&heap->lock);
    *heap = HeapRecord{};
    return -1;
  }
  return 0;
}

void Heap_Terminate(HeapRecord* heap) {
  {
    // The inner scope releases the lock before SysLock_Delete destroys it.
    HeapLock lock(heap, __FILE__, __LINE__);
    // A caller's buffer goes back as the heap left it, merges done.
    SettleDeferredMerge(heap);
    HeapMemInfo* chunk = heap->chunks;
    while (chunk != nullptr) {
      // The record lies inside the chunk, so its link is read before the memory goes.
      HeapMemInfo* next = chunk->next;
      if ((chunk->flags & kChunkObtainedAutomatically) != 0) {
        // Copied out, because the callback gives back the memory that holds the original.
        HeapPlatformInfo info = chunk->platformInfo;
        poison::Unpoison(chunk->address, chunk->size);
        heap->callbacks.free(heap->userData, &info);
      } else {
        poison::Unpoison(chunk->alignedAddress, chunk->alignedSize);
      }
      chunk = next;
    }
  }
  SysLock_Delete(&heap->lock);
  *heap = HeapRecord{};
}

void Heap_SetTimeStamp(HeapRecord* heap, std::uint16_t value) {
  HeapLock lock(heap, __FILE__, __LINE__);
  heap->timeStamp = value;
}

namespace {

// Adds the chunk at `start` (16-aligned, `size` a multiple of 16) with one
// free block over all of it.
void AddChunk(HeapRecord* heap, void* obtained, std::size_t obtainedSize, std::uint8_t* start,
              std::size_t size, std::uint32_t flags, const HeapPlatformInfo& platformInfo) {
  auto* chunk = reinterpret_cast<HeapMemInfo*>(start);
  *chunk = HeapMemInfo{};
  chunk->address = obtained;
  chunk->size = obtainedSize;
  chunk->alignedAddress = start;
  chunk->alignedSize = size;
  chunk->firstTagAddress = start + kHeapMemInfoSize;
  chunk->usableSize = size - kHeapMemInfoSize;
  chunk->flags = flags;
  chunk->platformInfo = platformInfo;
  chunk->prev = nullptr;
  chunk->next = heap->chunks;
  if (heap->chunks != nullptr) heap->chunks->prev = chunk;
  heap->chunks = chunk;

  auto* tag = reinterpret_cast<MemTag*>(chunk->firstTagAddress);
  *tag = MemTag{};
  // The cast loses nothing: kMaxChunkSize keeps the usable part at or below 0xFFFFFFF0.
  tag->Size = static_cast<std::uint32_t>(chunk->usableSize);
  tag->UseHeapMem = chunk;
  // No neighbour flags: the block fills its chunk, so the tag linked after it belongs to another
  // chunk and must not count as adjacent.
  StampFreeTag(heap, tag, 0);
  FillGuards(tag);
  chunk->firstTag = tag;
  tag->Prev = nullptr;
  // At the head, like the chunk itself, so tags run by chunk, newest first.
  tag->Next = heap->firstTag;
  if (heap->firstTag != nullptr) {
    heap->firstTag->Prev = tag;
  } else {
    heap->lastTag = tag;
  }
  heap->firstTag = tag;
  ++heap->FreeTagNum;
  heap->TotalFreeSize += tag->Size;
  PushFree(heap, tag);
  poison::CloseInterior(tag);
}

// A chunk's usable bytes must fit one block's 32-bit size.
constexpr std::uint64_t kMaxChunkSize = 0xFFFFFFF0u + std::uint64_t{kHeapMemInfoSize};

}  // namespace

int Heap_AddMemory(HeapRecord* heap, void* address, std::size_t size) {
  HeapLock lock(heap, __FILE__, __LINE__);
  SettleDeferredMerge(heap);
  HeapPlatformInfo platformInfo{};
  std::uint32_t flags = 0;
  if (address == nullptr) {
    if (heap->autoAllocation == 0) return -1;
    size = std::max<std::size_t>(size, kMiB);
    // Rounds up to 16 and adds 16 more, so that aligning the start cannot eat into the request:
    // 1048577 becomes 1048608.
    size = static_cast<std::size_t>(RoundDown(size + 31, 16));
    // The limit is tested first, so the callback is not asked for a chunk that one tag could not
    // describe.
    if (size > kMaxChunkSize || heap->callbacks.allocate(heap->userData, &platformInfo, size) < 0) {
      Log_Printf(u"ヒープ用メモリの確保に失敗しました");
      return -1;
    }
    address = heap->callbacks.getAddress(heap->userData, &platformInfo);
    // The callback may have given more than was asked; the reported size is what gets used.
    size = heap->callbacks.getSize(heap->userData, &platformInfo);
    flags = kChunkObtainedAutomatically;
  } else if (size == 0) {
    return -1;
  }

  // Shrinks the range inward to 16-byte boundaries: 0x1000 bytes at 0x1008 give 0x1010 to 0x2000,
  // which is 0xFF0 bytes.
  const std::uint64_t start = RoundUp(AddressOf(address), 16);
  const std::uint64_t end = RoundDown(AddressOf(address) + size, 16);
  // A tiny range can end before it starts once aligned; it counts as 0 instead of wrapping.
  // Anything above the limit stays unused.
  const std::uint64_t alignedSize = std::min<std::uint64_t>(end > start ? end - start : 0, kMaxChunkSize);
  if (alignedSize < kHeapMinChunkSize) {
    Log_Printf(u"ヒープのサイズ( %dbyte )が小さすぎます、最低でも %dbyte 必要です", static_cast<int>(size),
               static_cast<int>(kHeapMinChunkSize));
    // Only memory obtained above is given back; a caller's buffer remains the caller's.
    if (flags != 0) heap->callbacks.free(heap->userData, &platformInfo);
    return -1;
  }
  AddChunk(heap, address, size, reinterpret_cast<std::uint8_t*>(start), static_cast<std::size_t>(alignedSize),
           flags, platformInfo);
  return 0;
}

int SubHeapMemory(HeapRecord* heap, void* address) {
  HeapLock lock(heap, __FILE__, __LINE__);
  SettleDeferredMerge(heap);
  // Rounded as in Heap_AddMemory, so the address first passed there finds its chunk even when
  // unaligned.
  const std::uint64_t start = RoundUp(AddressOf(address), 16);
  HeapMemInfo* chunk = heap->chunks;
  while (chunk != nullptr && AddressOf(chunk) != start) chunk = chunk->next;
  if (chunk == nullptr) {
    Fatal(nullptr,
          u"SubHeapMemory Error : 指定されたメモリアドレスを持つヒープメモリが見つかりません  "
          u"HeapAddress:0x%016llx",
          static_cast<long long>(AddressOf(address)));
  }
  MemTag* tag = chunk->firstTag;
  if (chunk->UseMemTagCount != 0) {
    Fatal(tag,
          u"SubHeapMemory Error : 使用しているメモリタグがある状態でヒープメモリを外そうとしました  "
          u"HeapMemInfo->UseMemTagCount:%d",
          chunk->UseMemTagCount);
  }
  if (IsUsed(tag))
    Fatal(tag, u"SubHeapMemory Error : ヒープメモリを使用している先頭タグが使用メモリタグでした");
  if (tag->UseHeapMem != chunk) {
    Fatal(tag,
          u"SubHeapMemory Error : "
          u"ヒープメモリを使用している先頭タグが使用しているヒープメモリ情報と一致しません "
          u"MemTag->UseHeapMem:0x%016llx  HeapMemInfo:0x%016llx",
          static_cast<long long>(AddressOf(tag->UseHeapMem)), static_cast<long long>(AddressOf(chunk)));
  }
  // An empty chunk is a single free block over all its usable bytes, which holds only because the
  // pending merge was settled above.
  if (tag->Size != chunk->usableSize) {
    Fatal(tag, u"SubHeapMemory Error : ヒープメモリを使用している使用メモリタグが二つ以上あります");
  }

  if (tag->Prev != nullptr) {
    tag->Prev->Next = tag->Next;
  } else {
    heap->firstTag = tag->Next;
  }
  if (tag->Next != nullptr) {
    tag->Next->Prev = tag->Prev;
  } else {
    heap->lastTag = tag->Prev;
  }
  // The class list, totals and tag list must let go of the block while its tag can still be read.
  RemoveFree(heap, tag);
  heap->TotalFreeSize -= tag->Size;
  --heap->FreeTagNum;

  if (chunk->prev != nullptr) {
    chunk->prev->next = chunk->next;
  } else {
    heap->chunks = chunk->next;
  }
  if (chunk->next != nullptr) chunk->next->prev = chunk->prev;
  if ((chunk->flags & kChunkObtainedAutomatically) != 0) {
    HeapPlatformInfo info = chunk->platformInfo;
    poison::Unpoison(chunk->address, chunk->size);
    heap->callbacks.free(heap->userData, &info);
  } else {
    poison::Unpoison(chunk->alignedAddress, chunk->alignedSize);
  }
  return 0;
}

bool heap_detail::GrowForRequest(HeapRecord* heap, std::uint64_t searchSize) {
  if (heap->autoAllocation == 0) return false;
  const SizeClass wanted = ClassAbove(searchSize);
  std::uint64_t request = searchSize;
  // Runs at least once, so even a request already in the wanted class gets a step. At 200 MiB the
  // first step is 2 MiB; below 100 MiB each is 1 MiB.
  do {
    request += std::max<std::uint64_t>(request / 100, kMiB);
  } while (ClassBelow(ClassOf(request), wanted));
  // A unit of 4 MiB is tried as 4, 2 and 1 MiB; one already below 2 MiB is tried once. A total
  // over the chunk limit skips the attempt, and a smaller unit may still fit.
  for (std::uint64_t unit = heap->autoAllocationUnit;; unit /= 2) {
    const std::uint64_t total = request + unit;
    if (total <= kMaxChunkSize && Heap_AddMemory(heap, nullptr, static_cast<std::size_t>(total)) == 0) {
      return true;
    }
    if (unit / 2 < kMiB) return false;
  }
}

// The caller holds the heap's lock. After growth, AllocateAligned calls back here with mayGrow
// false, which bounds the recursion to one retry.
void* heap_detail::AllocateLocked(HeapRecord* heap, std::size_t size, std::uint32_t alignment, const char* file,
                                  int line, bool mayGrow) {
  if (size == 0) return nullptr;
  alignment = EffectiveAlignment(heap, alignment);
  // Not redundant: the literal 16 lets this inlined copy fold its arithmetic.
  if (alignment == 16) return AllocateAligned(heap, size, 16, file, line, mayGrow);
  return AllocateAligned(heap, size, alignment, file, line, mayGrow);
}

void* Heap_Allocate(HeapRecord* heap, std::size_t size, std::uint32_t alignment, const char* file, int line) {
  if (size == 0) return nullptr;
  HeapLock lock(heap, __FILE__, __LINE__);
  return AllocateLocked(heap, size, alignment, file, line, true);
}

}  // namespace RuZiv
