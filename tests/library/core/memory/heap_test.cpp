// The tagged heap's own behaviour: block layout, tags, classes, splitting,
// merging, resizing and growth.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/memory/RzHeap.h"
#include "library/core/winapi/RzWinApi.h"
#include "tests/library/core/memory/heap_test_support.h"

namespace {

using namespace RuZiv;
using core_test::BufferHeap;
using core_test::IdOf;
using core_test::LineOf;
using core_test::TagOf;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Where the user area starts in a block and what a block of user size U
// (a multiple of 16) takes.
constexpr std::uint32_t kLead = kHeapLeadSize;
constexpr std::uint32_t BlockFor(std::uint32_t rounded) { return kLead + rounded + kHeapGuardSize; }

TEST(HeapLayout, SizesOfThe64BitRecords) {
  EXPECT_EQ(sizeof(MemTag), 96u);
  EXPECT_EQ(kHeapLeadSize, 128u);
  EXPECT_EQ(kHeapMinBlockSize, 160u);
  EXPECT_EQ(kHeapMemInfoSize, 112u);
  EXPECT_EQ(kHeapMinChunkSize, 272u);
}

TEST(HeapLayout, BlocksAreAlignedAndLeadBackToTheirTags) {
  BufferHeap h(64 * 1024);
  for (std::size_t size : {1u, 15u, 16u, 17u, 100u, 1000u}) {
    auto* p = static_cast<std::uint8_t*>(h.Allocate(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Address(p) % 16, 0u);
    MemTag* tag = TagOf(p);
    EXPECT_EQ(tag->MagicID, 0x4D454D44u);
    EXPECT_EQ(std::memcmp(tag, "DMEM", 4), 0);
    EXPECT_EQ(Address(tag) % 16, 0u);
    EXPECT_EQ(tag->UserAddress, p);
    EXPECT_EQ(tag->userSize, size);
    EXPECT_EQ(GetAllocSize(p), size);
    EXPECT_EQ(p - reinterpret_cast<std::uint8_t*>(tag), static_cast<std::ptrdiff_t>(kLead));
    // Guard 1 right after the tag, guard 2 the last 16 bytes of the block.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(tag);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(bytes[sizeof(MemTag) + i], 0xAA);
      EXPECT_EQ(bytes[tag->Size - 16 + i], 0xAA);
    }
    EXPECT_EQ(tag->Size, BlockFor((size + 15) / 16 * 16));
  }
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapLayout, AnAlignmentAboveTheDefaultIsHonoured) {
  BufferHeap h(64 * 1024);
  for (std::uint32_t alignment : {32u, 64u, 256u, 4096u}) {
    void* p = Heap_Allocate(&h.heap, 40, alignment, "align.cpp", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Address(p) % alignment, 0u);
    EXPECT_EQ(TagOf(p)->UserAddress, p);
  }
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

// An alignment whose multiple of 16 does not fit 32 bits can be given to
// no block: such requests, and every request of a heap made with it, find
// no room and leave the heap intact.
TEST(HeapLayout, AnAlignmentBeyond32BitsFindsNoRoom) {
  BufferHeap h(64 * 1024);
  for (std::uint32_t alignment : {0xFFFFFFF1u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Heap_Allocate(&h.heap, 40, alignment, "align.cpp", 1), nullptr);
  }
  void* block = h.Allocate(40);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ReallocMemory(block, 100, 0xFFFFFFFFu, "align.cpp", 2), nullptr);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);

  alignas(16) static std::uint8_t buffer[16 * 1024];
  HeapRecord heap{};
  ASSERT_EQ(Heap_Initialize(&heap, kHeapTypeTlsf, 0xFFFFFFFFu, 0, 0, nullptr, kHeapPlatformCallbacks, buffer,
                            sizeof buffer),
            0);
  EXPECT_EQ(heap.Aligned, 0xFFFFFFF0u);
  EXPECT_EQ(Heap_Allocate(&heap, 40, 0, "align.cpp", 3), nullptr);
  EXPECT_EQ(HeapErrorCheck(&heap), 0);
  Heap_Terminate(&heap);
}

// A request for alignment 0 takes the heap's default, as rounded when the
// heap was made: the same blocks as asking for that alignment by name.
TEST(HeapLayout, TheDefaultAlignmentIsTheOneTheHeapWasMadeWith) {
  struct Case {
    std::uint32_t given;
    std::uint32_t used;
  };
  const Case cases[] = {{0, 16}, {16, 16}, {20, 32}, {48, 48}, {64, 64}, {100, 112}};
  const std::size_t sizes[] = {1, 40, 64, 100, 333, 1000, 5000};
  constexpr std::size_t kBytes = 64 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::vector<std::ptrdiff_t> places[2];
    // One buffer for both runs: where a block of an alignment that is no
    // power of two goes depends on the buffer's address.
    auto* buffer = new (std::align_val_t{16}) std::uint8_t[kBytes];
    for (int byName = 0; byName < 2; ++byName) {
      HeapRecord heap{};
      ASSERT_EQ(Heap_Initialize(&heap, kHeapTypeTlsf, c.given, 0, 0, nullptr, kHeapPlatformCallbacks, buffer,
                                kBytes),
                0);
      EXPECT_EQ(heap.Aligned, c.used);
      std::vector<void*> blocks;
      for (std::size_t size : sizes) {
        void* p = Heap_Allocate(&heap, size, byName != 0 ? c.used : 0, "align.cpp", 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Address(p) % c.used, 0u);
        places[byName].push_back(static_cast<std::uint8_t*>(p) - buffer);
        blocks.push_back(p);
      }
      // Freed blocks serve the requests that follow.
      FreeMemory(blocks[1]);
      FreeMemory(blocks[4]);
      for (std::size_t size : sizes) {
        void* p = Heap_Allocate(&heap, size, byName != 0 ? c.used : 0, "align.cpp", 2);
        places[byName].push_back(p == nullptr ? -1 : static_cast<std::uint8_t*>(p) - buffer);
      }
      EXPECT_EQ(HeapErrorCheck(&heap), 0);
      Heap_Terminate(&heap);
    }
    ::operator delete[](buffer, std::align_val_t{16});
    EXPECT_EQ(places[0], places[1]);
  }
}

TEST(HeapTags, FileNameLineIdAndTime) {
  BufferHeap h(64 * 1024);
  const std::string path40 = "library/core/very/long/path/RzSource.cpp";
  ASSERT_EQ(path40.size(), 40u);
  const std::string path17 = "core/RzMemory.cpp";
  ASSERT_EQ(path17.size(), 17u);
  struct Case {
    const char* file;
    int line;
    const char* storedFile;
    int storedLine;
  } cases[] = {
      {path40.c_str(), 12, "path/RzSource.cpp", 12},
      {path17.c_str(), 0x2ABCD, "core/RzMemory.cpp", 0x2ABCD},  // 18 bits of line
      {nullptr, -5, "NoName", 0},
  };
  Heap_SetTimeStamp(&h.heap, 4321);
  for (const Case& c : cases) {
    void* p = Heap_Allocate(&h.heap, 8, 0, c.file, c.line);
    MemTag* tag = TagOf(p);
    EXPECT_STREQ(tag->fileName, c.storedFile);
    EXPECT_EQ(LineOf(tag), c.storedLine);
    EXPECT_EQ(tag->time, 4321);
    EXPECT_EQ(tag->heap, &h.heap);
    EXPECT_NE(tag->flags & kTagInUse, 0);
  }
}

TEST(HeapTags, TheIdCounterWrapsAfter24Bits) {
  BufferHeap h(64 * 1024);
  void* first = h.Allocate(8);
  // The block and the free remainder split from it take one id each.
  EXPECT_EQ(IdOf(TagOf(first)), 1u);
  EXPECT_EQ(IdOf(TagOf(first)->Next), 2u);
  h.heap.idCounter = 0xFFFFFF;
  void* last = h.Allocate(8);
  EXPECT_EQ(IdOf(TagOf(last)), 0xFFFFFFu);
  EXPECT_EQ(IdOf(TagOf(last)->Next), 0u);  // the 16,777,216th tag
  EXPECT_EQ(h.heap.idCounter, 1u);
}

// A stamp writes the id, time and line and leaves the class a used block
// had while it was free. Read back field by field, and the raw bytes
// against the layout: id bits 16-23, then bits 0-15, time, line bits 0-15.
TEST(HeapTags, AStampWritesIdTimeAndLineAndKeepsTheClassBytes) {
  BufferHeap h(64 * 1024);
  MemTag* free = h.FirstTag();
  const std::uint8_t fli = free->FLI;
  const std::uint8_t sli = free->SLI;
  ASSERT_NE(sli, 0);  // a class byte of 0 would not show being kept
  h.heap.idCounter = 0xABCDEF;
  Heap_SetTimeStamp(&h.heap, 0xBEEF);
  MemTag* tag = TagOf(h.Allocate(8, 0x2FEDC));
  ASSERT_EQ(tag, free);
  EXPECT_EQ(tag->FLI, fli);
  EXPECT_EQ(tag->SLI, sli);
  EXPECT_EQ(IdOf(tag), 0xABCDEFu);
  EXPECT_EQ(tag->time, 0xBEEF);
  EXPECT_EQ(LineOf(tag), 0x2FEDC);
  // Flags (line bits 16-17 in bits 0-1), FLI, SLI, id, time, line.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(tag);
  EXPECT_EQ(bytes[22] & 0x03, 0x02);
  const std::array<std::uint8_t, 9> expected = {fli, sli, 0xAB, 0xEF, 0xCD, 0xEF, 0xBE, 0xDC, 0xFE};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(bytes[23 + i], expected[i]) << "byte " << 23 + i;
}

// A tag starts with the magic and its file name, whether the name is cut
// afresh, repeated from the caller before, or the free blocks' "Free".
TEST(HeapTags, EveryStampStartsWithTheMagicAndTheFileName) {
  BufferHeap h(64 * 1024);
  const char* const name = "library/core/very/long/path/RzSource.cpp";
  MemTag* first = TagOf(Heap_Allocate(&h.heap, 8, 0, name, 1));
  MemTag* again = TagOf(Heap_Allocate(&h.heap, 8, 0, name, 2));
  MemTag* rest = again->Next;
  ASSERT_EQ(rest->flags & kTagInUse, 0);
  const std::string image(
      "DMEM"
      "path/RzSource.cpp\0",
      22);
  const std::string freeImage("DMEMFree\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
  for (const auto& [tag, expected] :
       {std::pair{first, image}, std::pair{again, image}, std::pair{rest, freeImage}}) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag), 22), expected);
  }
}

// The first block of a chunk, carved for user size `rounded`, leaves
// `remainder` bytes behind it.
void CarveLeaving(std::uint32_t rounded, std::uint32_t remainder, bool expectSplit) {
  SCOPED_TRACE(remainder);
  const std::uint32_t usable = BlockFor(rounded) + remainder;
  BufferHeap h(kHeapMemInfoSize + usable);
  ASSERT_EQ(h.heap.FreeTagNum, 1);
  void* p = h.Allocate(rounded);
  ASSERT_NE(p, nullptr);
  MemTag* tag = TagOf(p);
  if (expectSplit) {
    EXPECT_EQ(tag->Size, BlockFor(rounded));
    EXPECT_EQ(h.heap.FreeTagNum, 1);
    ASSERT_NE(tag->Next, nullptr);
    EXPECT_EQ(tag->Next->Size, remainder);
    EXPECT_STREQ(tag->Next->fileName, "Free");
    EXPECT_EQ(tag->flags & kTagNextIsNeighbour, kTagNextIsNeighbour);
    EXPECT_EQ(tag->Next->flags & kTagPrevIsNeighbour, kTagPrevIsNeighbour);
  } else {
    EXPECT_EQ(tag->Size, usable);
    EXPECT_EQ(h.heap.FreeTagNum, 0);
    EXPECT_EQ(tag->Next, nullptr);
  }
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapCarving, ARemainderBecomesAFreeBlockOnlyWhenItCanHoldOne) {
  // Remainders are whole multiples of 16: the largest one that stays in the
  // block, and the smallest that is split off.
  CarveLeaving(1024, kHeapMinBlockSize - 16, false);
  CarveLeaving(1024, kHeapMinBlockSize, true);
}

TEST(HeapCarving, TooSmallBuffersAreRefused) {
  HeapRecord heap{};
  alignas(16) static std::uint8_t buffer[kHeapMinChunkSize];
  EXPECT_EQ(Heap_Initialize(&heap, kHeapTypeTlsf, 16, 0, 0, nullptr, kHeapPlatformCallbacks, buffer,
                            kHeapMinChunkSize - 16),
            -1);
  EXPECT_NE(Log_GetMemoryText().find(u"ヒープのサイズ( 256byte )が小さすぎます、最低でも 272byte 必要です"),
            std::u16string::npos);
  ASSERT_EQ(Heap_Initialize(&heap, kHeapTypeTlsf, 16, 0, 0, nullptr, kHeapPlatformCallbacks, buffer,
                            kHeapMinChunkSize),
            0);
  EXPECT_EQ(heap.FreeTagNum, 1);
  EXPECT_EQ(heap.TotalFreeSize, kHeapMinBlockSize);
  EXPECT_EQ(HeapErrorCheck(&heap), 0);
  Heap_Terminate(&heap);
}

TEST(HeapMerging, ThreeNeighboursFreedInAnyOrderBecomeOneBlock) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    BufferHeap h(64 * 1024);
    void* blocks[3] = {h.Allocate(100), h.Allocate(200), h.Allocate(300)};
    void* after = h.Allocate(50);  // keeps the three apart from the free tail
    MemTag* first = TagOf(blocks[0]);
    const std::uint32_t together = TagOf(blocks[0])->Size + TagOf(blocks[1])->Size + TagOf(blocks[2])->Size;
    for (int i : order) {
      EXPECT_EQ(FreeMemory(blocks[i]), 0);
      EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
    }
    EXPECT_NE(first->flags & kTagInUse, kTagInUse);
    EXPECT_EQ(first->Size, together);
    EXPECT_EQ(first->Next, TagOf(after));
    EXPECT_EQ(h.heap.FreeTagNum, 2);
    EXPECT_EQ(h.heap.UseTagNum, 1);
  } while (std::next_permutation(order.begin(), order.end()));
}

// The search starts one class above the request's, so a freed block
// between used ones is not taken for a request of its own size: that one is
// carved from the larger free block, and the freed block serves a smaller
// request. Block places and the ids of the remainders follow from this.
TEST(HeapPlacement, AFreedBlockServesSmallerRequestsNotItsOwnSize) {
  BufferHeap h(64 * 1024);
  void* first = h.Allocate(64);
  void* freed = h.Allocate(64);
  void* last = h.Allocate(64);
  FreeMemory(freed);
  void* again = h.Allocate(64);
  EXPECT_NE(again, freed);
  EXPECT_EQ(TagOf(again)->Prev, TagOf(last));
  EXPECT_EQ(IdOf(TagOf(again)), 7u);  // three blocks and their remainders took 1-6
  EXPECT_EQ(IdOf(TagOf(again)->Next), 8u);
  void* smaller = h.Allocate(16);
  EXPECT_EQ(smaller, freed);
  EXPECT_EQ(TagOf(smaller)->Prev, TagOf(first));
  EXPECT_EQ(IdOf(TagOf(smaller)), 9u);  // used whole: no remainder
  EXPECT_EQ(h.heap.idCounter, 10u);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapResizing, SameSizeKeepsTheBlockAndRestampsIt) {
  BufferHeap h(64 * 1024);
  void* p = h.Allocate(64, 10);
  const std::uint32_t id = IdOf(TagOf(p));
  EXPECT_EQ(ReallocMemory(p, 64, 0, "again.cpp", 20), p);
  EXPECT_NE(IdOf(TagOf(p)), id);
  EXPECT_STREQ(TagOf(p)->fileName, "again.cpp");
  EXPECT_EQ(LineOf(TagOf(p)), 20);
}

TEST(HeapResizing, GrowsIntoAFreeSuccessorAndShrinksInPlace) {
  BufferHeap h(64 * 1024);
  auto* p = static_cast<std::uint8_t*>(h.Allocate(100));
  void* next = h.Allocate(1000);
  void* guard = h.Allocate(10);
  for (int i = 0; i < 100; ++i) p[i] = static_cast<std::uint8_t>(i);
  FreeMemory(next);
  EXPECT_EQ(ReallocMemory(p, 900, 0, "grow.cpp", 1), p);
  EXPECT_EQ(GetAllocSize(p), 900u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], i);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
  // Shrinking gives the tail back as a free block before `guard`.
  EXPECT_EQ(ReallocMemory(p, 40, 0, "shrink.cpp", 2), p);
  EXPECT_EQ(TagOf(p)->Size, BlockFor(48));
  EXPECT_EQ(TagOf(p)->Next->Next, TagOf(guard));
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], i);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapResizing, GrowingPastAUsedSuccessorMovesTheData) {
  BufferHeap h(64 * 1024);
  auto* p = static_cast<std::uint8_t*>(h.Allocate(100));
  void* next = h.Allocate(10);
  for (int i = 0; i < 100; ++i) p[i] = static_cast<std::uint8_t>(i * 3);
  MemTag* oldTag = TagOf(p);
  auto* moved = static_cast<std::uint8_t*>(ReallocMemory(p, 500, 0, "move.cpp", 3));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, p);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(moved[i], static_cast<std::uint8_t>(i * 3));
  EXPECT_EQ(oldTag->flags & kTagInUse, 0);  // the old block is free again
  EXPECT_EQ(h.heap.UseTagNum, 2);
  EXPECT_EQ(TagOf(next)->Prev, oldTag);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapResizing, WithoutRoomTheOldBlockStays) {
  BufferHeap h(8 * 1024);
  auto* p = static_cast<std::uint8_t*>(h.Allocate(100));
  h.Allocate(10);
  p[0] = 7;
  EXPECT_EQ(ReallocMemory(p, 100000, 0, "big.cpp", 1), nullptr);
  EXPECT_EQ(ReallocMemory(p, 0, 0, "zero.cpp", 1), nullptr);
  EXPECT_EQ(GetAllocSize(p), 100u);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

TEST(HeapLimits, RequestsBeyondTheLargestClassFail) {
  BufferHeap h(8 * 1024);
  EXPECT_EQ(h.Allocate(0), nullptr);
  EXPECT_EQ(h.Allocate(0xFFFFFF00u), nullptr);
  EXPECT_EQ(h.Allocate(std::size_t{1} << 40), nullptr);
}

// Growth: chunk requests as the platform sees them, failing above a limit.
struct ChunkSource {
  static inline std::vector<std::size_t> requests;
  static inline std::size_t limit = ~std::size_t{0};
  static int Allocate(void* userData, HeapPlatformInfo* info, std::size_t size) {
    requests.push_back(size);
    return size > limit ? -1 : Heap_PlatformAlloc(userData, info, size);
  }
};

class HeapGrowth : public core_test::MemoryTest {
 protected:
  HeapGrowth() {
    ChunkSource::requests.clear();
    ChunkSource::limit = ~std::size_t{0};
    HeapPlatformCallbacks callbacks = kHeapPlatformCallbacks;
    callbacks.allocate = ChunkSource::Allocate;
    Heap_Initialize(&heap, kHeapTypeTlsf, 16, 1, 4 * 1024 * 1024, nullptr, callbacks, nullptr, 0);
  }
  ~HeapGrowth() override { Heap_Terminate(&heap); }
  HeapRecord heap{};
};

TEST_F(HeapGrowth, TheFirstChunkHoldsTheRequestPlusAStepAndTheUnit) {
  EXPECT_EQ(heap.chunks, nullptr);
  void* p = Heap_Allocate(&heap, 1000, 0, "g.cpp", 1);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(ChunkSource::requests.size(), 1u);
  EXPECT_GE(ChunkSource::requests[0], 1000u + 5 * 1024 * 1024);
  EXPECT_LT(ChunkSource::requests[0], 1000u + 5 * 1024 * 1024 + 1024);
  ASSERT_NE(heap.chunks, nullptr);
  EXPECT_EQ(heap.chunks->size % 4096, 0u);  // the region as the system gave it
  // Freeing the only block gives the chunk back.
  FreeMemory(p);
  EXPECT_EQ(heap.chunks, nullptr);
  EXPECT_EQ(heap.FreeTagNum, 0);
  EXPECT_EQ(heap.TotalFreeSize, 0u);
}

TEST_F(HeapGrowth, TheUnitIsHalvedDownToOneMebibyte) {
  const std::size_t big = 3 * 1024 * 1024;
  // The request is the size plus a 1 MiB step, then the unit: + 4 MiB
  // fails, + 2 MiB fits.
  ChunkSource::limit = big + 3 * 1024 * 1024 + 4096;
  void* p = Heap_Allocate(&heap, big, 0, "g.cpp", 1);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(ChunkSource::requests.size(), 2u);
  EXPECT_EQ(ChunkSource::requests[0] - ChunkSource::requests[1], 2u * 1024 * 1024);
  EXPECT_EQ(HeapErrorCheck(&heap), 0);

  ChunkSource::requests.clear();
  ChunkSource::limit = 0;
  EXPECT_EQ(Heap_Allocate(&heap, big, 0, "g.cpp", 2), nullptr);
  EXPECT_EQ(ChunkSource::requests.size(), 3u);  // + 4, 2 and 1 MiB
  EXPECT_NE(Log_GetMemoryText().find(u"ヒープ用メモリの確保に失敗しました"), std::u16string::npos);
  EXPECT_EQ(GetAllocSize(p), big);
}

// Large requests grow the heap by a chunk whose block lands in a class that
// the search finds, even when only 1 MiB of unit can be added; sizes at the
// top of a class row are the hardest.
TEST_F(HeapGrowth, AGrownChunkAlwaysServesTheRequest) {
  HeapPlatformCallbacks callbacks = kHeapPlatformCallbacks;
  callbacks.allocate = ChunkSource::Allocate;
  HeapRecord tight{};
  Heap_Initialize(&tight, kHeapTypeTlsf, 16, 1, 1024 * 1024, nullptr, callbacks, nullptr, 0);
  for (std::size_t size : {(std::size_t{252} << 20) + 100'000, std::size_t{255} << 20,
                           (std::size_t{64} << 20) - 100, std::size_t{3} << 20}) {
    ChunkSource::requests.clear();
    void* p = Heap_Allocate(&tight, size, 0, "g.cpp", 1);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(ChunkSource::requests.size(), 1u) << size;
    FreeMemory(p);
    EXPECT_EQ(tight.chunks, nullptr);
  }
  Heap_Terminate(&tight);
}

}  // namespace

namespace {

// The chunk source keeps the last chunk given back for the next request it
// suits, so that one block allocated and freed in an empty heap does not map
// and unmap memory every time.
struct CountedChunks {
  static inline int allocations = 0;
  static inline int refusals = 0;  // the next requests the system refuses
  static void* Allocate(void* address, std::size_t size, win32::DWORD type, win32::DWORD protect) {
    ++allocations;
    if (refusals > 0) {
      --refusals;
      return nullptr;
    }
    return saved(address, size, type, protect);
  }
  static inline decltype(g_WinApi.VirtualAlloc) saved = nullptr;
};

class ChunkSourceKeeps : public core_test::MemoryTest {
 protected:
  ChunkSourceKeeps() {
    Heap_PlatformReleaseKept();
    WinApi_EnsureBound();
    CountedChunks::saved = g_WinApi.VirtualAlloc;
    CountedChunks::allocations = 0;
    CountedChunks::refusals = 0;
    g_WinApi.VirtualAlloc = CountedChunks::Allocate;
  }
  ~ChunkSourceKeeps() override {
    g_WinApi.VirtualAlloc = CountedChunks::saved;
    Heap_PlatformReleaseKept();
  }
};

TEST_F(ChunkSourceKeeps, AnEmptiedChunkServesTheNextSimilarRequest) {
  HeapRecord heap{};
  Heap_Initialize(&heap, kHeapTypeTlsf, 16, 1, 4 * 1024 * 1024, nullptr, kHeapPlatformCallbacks, nullptr, 0);
  void* first = Heap_Allocate(&heap, 4096, 0, "k.cpp", 1);
  ASSERT_NE(first, nullptr);
  void* chunk = heap.chunks->address;
  FreeMemory(first);
  EXPECT_EQ(heap.chunks, nullptr);  // the heap still gives its chunk back
  for (int i = 0; i < 3; ++i) {
    void* again = Heap_Allocate(&heap, 2000, 0, "k.cpp", 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(heap.chunks->address, chunk);
    EXPECT_EQ(HeapErrorCheck(&heap), 0);
    FreeMemory(again);
  }
  EXPECT_EQ(CountedChunks::allocations, 1);
  Heap_Terminate(&heap);
}

TEST_F(ChunkSourceKeeps, AChunkTooSmallOrTooLargeIsNotReused) {
  HeapPlatformInfo kept{};
  ASSERT_EQ(Heap_PlatformAlloc(nullptr, &kept, 2 * 1024 * 1024), 0);
  ASSERT_EQ(Heap_PlatformFree(nullptr, &kept), 0);
  struct Case {
    std::size_t size;
    bool reused;
  } cases[] = {{4 * 1024 * 1024 + 1, false}, {1024 * 1024 - 4096, false}, {2 * 1024 * 1024, true}};
  for (const Case& c : cases) {
    HeapPlatformInfo info{};
    const int asked = CountedChunks::allocations;
    ASSERT_EQ(Heap_PlatformAlloc(nullptr, &info, c.size), 0) << c.size;
    // Told by whether the system was asked: a new chunk may well be mapped
    // where a kept one that was given back to the system lay.
    const bool reused = CountedChunks::allocations == asked;
    EXPECT_EQ(reused, c.reused) << c.size;
    if (reused) {
      EXPECT_EQ(info.address, kept.address) << c.size;
    }
    EXPECT_GE(info.size, c.size);
    std::memset(info.address, 0x5A, c.size);  // the whole region is usable
    // Keep a chunk of the first size for the next case.
    HeapPlatformInfo next{};
    ASSERT_EQ(Heap_PlatformAlloc(nullptr, &next, 2 * 1024 * 1024), 0);
    ASSERT_EQ(Heap_PlatformFree(nullptr, &info), 0);
    ASSERT_EQ(Heap_PlatformFree(nullptr, &next), 0);
    kept = next;
  }
  EXPECT_EQ(CountedChunks::allocations, 6);
}

// When the system refuses a chunk, the chunks kept for later go back and
// the request is made once more: kept memory never makes a request fail.
TEST_F(ChunkSourceKeeps, ARefusedRequestGivesTheKeptChunksBackAndAsksAgain) {
  HeapPlatformInfo kept{};
  ASSERT_EQ(Heap_PlatformAlloc(nullptr, &kept, 3 * 1024 * 1024), 0);
  ASSERT_EQ(Heap_PlatformFree(nullptr, &kept), 0);
  CountedChunks::refusals = 1;
  HeapPlatformInfo larger{};
  ASSERT_EQ(Heap_PlatformAlloc(nullptr, &larger, 4 * 1024 * 1024), 0);  // not suited by the kept one
  EXPECT_EQ(CountedChunks::allocations, 3);
  // The kept chunk is gone: a request it would have suited maps anew.
  HeapPlatformInfo same{};
  ASSERT_EQ(Heap_PlatformAlloc(nullptr, &same, 3 * 1024 * 1024), 0);
  EXPECT_EQ(CountedChunks::allocations, 4);
  ASSERT_EQ(Heap_PlatformFree(nullptr, &same), 0);
  ASSERT_EQ(Heap_PlatformFree(nullptr, &larger), 0);
  // Refused twice: the request fails.
  CountedChunks::refusals = 2;
  HeapPlatformInfo refused{};
  EXPECT_NE(Heap_PlatformAlloc(nullptr, &refused, 64 * 1024 * 1024), 0);
}

// A batch of chunks given back, as when a program frees a batch of buffers
// spread over several chunks, serves the next batch without mapping memory.
TEST_F(ChunkSourceKeeps, SeveralChunksGivenBackServeTheNextRequestsOfTheirSize) {
  constexpr std::size_t kBase = 5 * 1024 * 1024;
  const std::size_t first[] = {kBase + 40'000, kBase + 10'000, kBase + 60'000};
  const std::size_t again[] = {kBase + 60'000, kBase + 10'000, kBase + 40'000};
  HeapPlatformInfo chunks[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Heap_PlatformAlloc(nullptr, &chunks[i], first[i]), 0);
  for (HeapPlatformInfo& chunk : chunks) ASSERT_EQ(Heap_PlatformFree(nullptr, &chunk), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Heap_PlatformAlloc(nullptr, &chunks[i], again[i]), 0);
    EXPECT_GE(chunks[i].size, again[i]);
    std::memset(chunks[i].address, 0x5A, again[i]);
  }
  EXPECT_EQ(CountedChunks::allocations, 3);
  for (HeapPlatformInfo& chunk : chunks) ASSERT_EQ(Heap_PlatformFree(nullptr, &chunk), 0);
}

// The tag's file name is remembered between allocations from one place;
// callers that take turns each get their own name.
TEST(HeapTags, CallersTakingTurnsKeepTheirNames) {
  BufferHeap h(64 * 1024);
  const char* files[] = {"first.cpp", "library/core/very/long/path/RzSource.cpp", "first.cpp", nullptr,
                         "third.cpp"};
  const char* stored[] = {"first.cpp", "path/RzSource.cpp", "first.cpp", "NoName", "third.cpp"};
  for (int i = 0; i < 5; ++i) {
    void* p = Heap_Allocate(&h.heap, 32, 0, files[i], i);
    EXPECT_STREQ(TagOf(p)->fileName, stored[i]) << i;
    EXPECT_STREQ(TagOf(p)->Next->fileName, "Free") << i;
  }
}

}  // namespace
