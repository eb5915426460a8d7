// The heap's size classes against their definition: the first level is the
// position of the highest set bit, the second the five bits right below it
// (shifted up for sizes with fewer bits below the top one). And the class
// lists and bitmaps against the free blocks they stand for, through random
// use of a heap.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "library/core/memory/RzHeap.h"
#include "library/core/memory/RzHeapTlsf.h"
#include "library/core/memory/RzHeap_Internal.h"
#include "tests/library/core/memory/heap_test_support.h"

namespace {

using namespace RuZiv;
using RuZiv::heap_detail::ClassOf;
using RuZiv::heap_detail::SizeClass;

SizeClass Reference(std::uint64_t size) {
  int top = 0;
  for (int bit = 0; bit < 64; ++bit) {
    if (((size >> bit) & 1) != 0) top = bit;
  }
  const std::uint64_t below = size - (std::uint64_t{1} << top);
  const std::uint64_t second =
      top >= 5 ? below / (std::uint64_t{1} << (top - 5)) : below * (std::uint64_t{1} << (5 - top));
  return {top, static_cast<int>(second)};
}

void ExpectClass(std::uint64_t size) {
  const SizeClass want = Reference(size);
  const SizeClass got = ClassOf(size);
  EXPECT_EQ(got.fli, want.fli) << size;
  EXPECT_EQ(got.sli, want.sli) << size;
}

TEST(HeapClasses, EverySizeUpTo64KiBHasTheClassOfItsTopBits) {
  for (std::uint64_t size = 1; size <= 64 * 1024; ++size) ExpectClass(size);
}

TEST(HeapClasses, LargeSizesAndPowersOfTwoHaveTheClassOfTheirTopBits) {
  for (int bit = 0; bit < 40; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    for (std::uint64_t size : {power, power - 1, power + 1, power * 3 / 2}) {
      if (size != 0) ExpectClass(size);
    }
  }
  std::mt19937_64 random(23);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t size = random() >> (25 + random() % 39);  // up to 2^39
    if (size != 0) ExpectClass(size);
  }
}

// Every free block of every chunk is on the list of its class, once and on
// no other; the lists link back as they link forward and hold nothing else;
// a second-level bit is set exactly when its list has a block, a
// first-level bit exactly when its row has a set bit. The block whose merge
// is pending is free but on no list; its free successor keeps its class
// (the sanitizer has its tag closed meanwhile, so tags are read through
// copies).
void ExpectClassesMirrorFreeBlocks(const HeapRecord& heap) {
  using heap_detail::SnapshotTag;
  struct Listed {
    int fli;
    int sli;
    int times;
  };
  std::map<const MemTag*, Listed> listed;
  for (int i = 0; i < kTlsfClassCount; ++i) {
    for (int j = 0; j < kTlsfClassCount; ++j) {
      const MemTag* head = heap.classHeads[i][j];
      ASSERT_EQ(((heap.secondLevelBitmaps[i] >> j) & 1) != 0, head != nullptr) << i << "/" << j;
      const MemTag* before = nullptr;
      for (const MemTag* tag = head; tag != nullptr; tag = SnapshotTag(tag).listNext) {
        ASSERT_EQ(SnapshotTag(tag).listPrev, before) << i << "/" << j;
        Listed& entry = listed[tag];
        entry = {i, j, entry.times + 1};
        before = tag;
      }
    }
    ASSERT_EQ(((heap.firstLevelBitmap >> i) & 1) != 0, heap.secondLevelBitmaps[i] != 0) << i;
  }
  std::size_t freeBlocks = 0;
  for (const HeapMemInfo* chunk = heap.chunks; chunk != nullptr; chunk = chunk->next) {
    for (const MemTag* at = chunk->firstTag; at != nullptr;) {
      const MemTag tag = SnapshotTag(at);
      const MemTag* const block = at;
      at = (tag.flags & kTagNextIsNeighbour) != 0 ? tag.Next : nullptr;
      if ((tag.flags & kTagInUse) != 0) continue;
      if (block == heap.deferredMerge) {
        ASSERT_EQ(listed.count(block), 0u);
        continue;
      }
      ++freeBlocks;
      const auto found = listed.find(block);
      ASSERT_NE(found, listed.end()) << "a free block of " << tag.Size << " bytes is on no list";
      const SizeClass want = Reference(tag.Size);
      EXPECT_EQ(found->second.fli, want.fli) << tag.Size;
      EXPECT_EQ(found->second.sli, want.sli) << tag.Size;
      EXPECT_EQ(found->second.times, 1) << tag.Size;
    }
  }
  EXPECT_EQ(listed.size(), freeBlocks) << "the lists hold blocks that are not free blocks of a chunk";
}

// Random allocations, frees and resizes over two chunks: sizes from a few
// bytes to a fifth of a chunk, a few larger alignments, and blocks freed
// right after they were handed out and asked for again (the case whose
// merge is left pending). The classes are checked after every step, and
// now and then the whole heap.
TEST(HeapClasses, TheBitmapsAndListsMirrorTheFreeBlocksThroughRandomUse) {
  constexpr std::size_t kSecondChunk = 40 * 1024;
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::vector<std::uint8_t> second(kSecondChunk + 16);
    core_test::BufferHeap h(96 * 1024);
    ASSERT_EQ(Heap_AddMemory(&h.heap, second.data(), second.size()), 0);
    std::mt19937 random(seed);
    auto size = [&random]() -> std::size_t {
      const unsigned kind = random() % 100;
      if (kind < 60) return 1 + random() % 200;
      if (kind < 92) return 200 + random() % 2000;
      return 2200 + random() % 18000;
    };
    auto alignment = [&random]() -> std::uint32_t {
      constexpr std::uint32_t kChoices[] = {0, 0, 0, 0, 0, 0, 0, 32, 64, 256};
      return kChoices[random() % std::size(kChoices)];
    };
    std::vector<void*> slots(48, nullptr);
    int lastFilled = -1;
    for (int step = 0; step < 3000; ++step) {
      const unsigned choice = random() % 100;
      const int at = static_cast<int>(random() % slots.size());
      void*& slot = slots[at];
      if (choice < 15 && lastFilled >= 0 && slots[lastFilled] != nullptr) {
        // The block handed out last comes back and is asked for again, at
        // its size or near it.
        const std::uint32_t previous = GetAllocSize(slots[lastFilled]);
        FreeMemory(slots[lastFilled]);
        const std::size_t again = random() % 2 == 0 ? previous : previous + random() % 64;
        slots[lastFilled] = Heap_Allocate(&h.heap, again, 0, "again.cpp", step);
      } else if (slot == nullptr) {
        slot = Heap_Allocate(&h.heap, size(), alignment(), "random.cpp", step);
        if (slot != nullptr) lastFilled = at;
      } else if (choice < 80) {
        FreeMemory(slot);
        slot = nullptr;
      } else if (void* resized = ReallocMemory(slot, size(), 0, "resize.cpp", step); resized != nullptr) {
        slot = resized;
      }
      ASSERT_NO_FATAL_FAILURE(ExpectClassesMirrorFreeBlocks(h.heap)) << "step " << step;
      if (step % 250 == 0) {
        EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
      }
    }
    for (void* block : slots) FreeMemory(block);
    ASSERT_NO_FATAL_FAILURE(ExpectClassesMirrorFreeBlocks(h.heap));
    EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
  }
}

}  // namespace
