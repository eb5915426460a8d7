// A free followed by a free block leaves the merge to the heap's next
// operation. Nothing may tell: every sequence of allocations, frees and
// resizes must leave the same blocks, ids, counts, dumps and bytes as when
// the heap is checked after every step (which completes each merge at once,
// as the free itself used to).

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/memory/RzHeap.h"
#include "tests/library/core/memory/heap_test_support.h"

namespace {

using namespace RuZiv;
using core_test::TagOf;
using core_test::Utf8;

enum class Kind { Allocate, Free, Resize };
struct Step {
  Kind kind;
  int slot;
  std::size_t size = 0;
  std::uint32_t alignment = 0;
};
Step Alloc(int slot, std::size_t size, std::uint32_t alignment = 0) {
  return {Kind::Allocate, slot, size, alignment};
}
Step Free(int slot) { return {Kind::Free, slot}; }
Step Resize(int slot, std::size_t size) { return {Kind::Resize, slot, size}; }

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// What a run leaves that anyone could look at.
struct Outcome {
  std::vector<std::ptrdiff_t> places;               // of each block handed out, from the buffer's start
  std::vector<std::array<std::int64_t, 5>> counts;  // after each step
  std::string freedDump;  // the last freed block's tag, before anything else looks at the heap
  std::string usedDump;
  std::vector<std::uint8_t> image;  // the buffer once the heap is gone
};

alignas(16) std::uint8_t g_buffer[64 * 1024];

// `lookAtTheEnd`: dump and check the heap before it goes, as most runs do;
// else the heap is ended straight after the last step.
Outcome RunSequence(const Sequence& sequence, bool checkEveryStep, bool lookAtTheEnd = true) {
  Outcome out;
  std::memset(g_buffer, 0x5C, sizeof g_buffer);
  HeapRecord heap{};
  EXPECT_EQ(Heap_Initialize(&heap, kHeapTypeTlsf, 16, 0, 0, nullptr, kHeapPlatformCallbacks, g_buffer,
                            sizeof g_buffer),
            0);
  void* slots[6] = {};
  MemTag* lastFreed = nullptr;
  auto place = [&](void* p) {
    out.places.push_back(p == nullptr ? -1 : static_cast<std::uint8_t*>(p) - g_buffer);
  };
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    const Step& step = sequence.steps[i];
    void*& slot = slots[step.slot];
    const int line = static_cast<int>(i) + 1;
    if (step.kind == Kind::Allocate) {
      slot = Heap_Allocate(&heap, step.size, step.alignment, "sequence.cpp", line);
      place(slot);
    } else if (step.kind == Kind::Free) {
      lastFreed = TagOf(slot);
      FreeMemory(slot);
      slot = nullptr;
    } else {
      slot = ReallocMemory(slot, step.size, 0, "resize.cpp", line);
      place(slot);
    }
    out.counts.push_back({heap.UseTagNum, heap.FreeTagNum, static_cast<std::int64_t>(heap.TotalUseSize),
                          static_cast<std::int64_t>(heap.TotalFreeSize), heap.idCounter});
    if (checkEveryStep) {
      EXPECT_EQ(HeapErrorCheck(&heap), 0);
    }
  }
  if (!lookAtTheEnd) {
    Heap_Terminate(&heap);
    out.image.assign(g_buffer, g_buffer + sizeof g_buffer);
    return out;
  }
  Log_ClearMemoryText();
  if (lastFreed != nullptr) Heap_DumpTag(lastFreed);
  out.freedDump = Utf8(Log_GetMemoryText());
  Log_ClearMemoryText();
  Heap_DumpAll(&heap);
  out.usedDump = Utf8(Log_GetMemoryText());
  EXPECT_EQ(HeapErrorCheck(&heap), 0);
  Heap_Terminate(&heap);
  out.image.assign(g_buffer, g_buffer + sizeof g_buffer);
  return out;
}

class HeapDeferredMerge : public core_test::MemoryTest {};

TEST_F(HeapDeferredMerge, EverySequenceLeavesWhatAHeapCheckedAfterEveryStepLeaves) {
  const Sequence sequences[] = {
      {"the same size again and again",
       {Alloc(0, 256), Alloc(1, 64), Free(1), Alloc(1, 64), Free(1), Alloc(1, 64)}},
      {"another size next", {Alloc(0, 256), Alloc(1, 64), Free(1), Alloc(1, 100), Free(1), Alloc(1, 40)}},
      // The search prefers the isolated 300-byte block to the merged one.
      {"a closer class wins",
       {Alloc(0, 64), Alloc(1, 300), Alloc(2, 64), Alloc(3, 64), Free(1), Free(3), Alloc(3, 64)}},
      // Freeing the first block of 368 bytes and asking for 64 bytes leaves a
      // free remainder of the smallest size behind the new block.
      {"a successor of the smallest size",
       {Alloc(0, 224), Alloc(1, 64), Free(0), Alloc(0, 64), Free(0), Alloc(0, 64), Free(0), Alloc(2, 64)}},
      {"two frees in a row",
       {Alloc(0, 64), Alloc(1, 64), Alloc(2, 64), Free(2), Free(1), Alloc(1, 64), Alloc(2, 64)}},
      {"the block before is freed next", {Alloc(0, 64), Alloc(1, 64), Free(1), Free(0), Alloc(0, 128)}},
      {"a resize into the freed block", {Alloc(0, 64), Alloc(1, 64), Free(1), Resize(0, 400), Alloc(1, 64)}},
      {"a resize of another block",
       {Alloc(0, 64), Alloc(1, 64), Alloc(2, 64), Free(2), Resize(0, 20), Alloc(2, 64)}},
      {"an aligned request",
       {Alloc(0, 64), Alloc(1, 64), Free(1), Alloc(1, 64, 64), Free(1), Alloc(1, 48, 32)}},
      {"a used successor", {Alloc(0, 64), Alloc(1, 64), Alloc(2, 64), Free(1), Alloc(1, 64)}},
      {"the chunk's only block", {Alloc(0, 64), Free(0), Alloc(0, 64)}},
      // The free block after the freed one (400 bytes, split from the first
      // block of 608) is the only one of its class and of a lower class than
      // the merged block: the next class up with a block decides, the merged
      // block or another.
      {"the successor alone in a lower class",
       {Alloc(0, 464), Alloc(1, 64), Free(0), Alloc(0, 64), Free(0), Alloc(0, 64)}},
      {"a block between the successor's class and the merged one's",
       {Alloc(0, 464), Alloc(1, 64), Alloc(2, 336), Alloc(3, 64), Free(0), Alloc(0, 64), Free(2), Free(0),
        Alloc(0, 64)}},
      // Blocks of 8,192 and 8,400 bytes share a class: the free block after
      // the freed one lies first behind another block of that class, then
      // at its head.
      {"the successor in the merged block's class",
       {Alloc(0, 8256), Alloc(1, 64), Alloc(2, 8048), Alloc(3, 64), Free(0), Alloc(0, 64), Free(2), Free(0),
        Alloc(0, 64), Free(0), Alloc(0, 64)}},
      {"a free last", {Alloc(0, 64), Alloc(1, 64), Free(1)}},
      {"no room left", {Alloc(0, 64), Alloc(1, 64), Free(1), Alloc(1, 65000), Alloc(2, 60000)}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    const Outcome checked = RunSequence(sequence, true);
    const Outcome unchecked = RunSequence(sequence, false);
    EXPECT_EQ(unchecked.places, checked.places);
    EXPECT_EQ(unchecked.counts, checked.counts);
    EXPECT_EQ(unchecked.freedDump, checked.freedDump);
    EXPECT_EQ(unchecked.usedDump, checked.usedDump);
    EXPECT_TRUE(unchecked.image == checked.image);
  }
}

// The case the deferral is for does not wander: a block freed and asked for
// again at the same size comes back at its place, and the free block after
// it keeps its place and size.
// A heap ended with a merge still pending hands its caller's buffer back
// as a heap that merged at once would have left it.
TEST_F(HeapDeferredMerge, AHeapEndedWithAMergePendingLeavesItsBufferAsMerged) {
  const Sequence sequences[] = {
      {"the last block freed", {Alloc(0, 256), Alloc(1, 64), Free(1)}},
      {"a block between used ones freed last", {Alloc(0, 100), Alloc(1, 200), Alloc(2, 48), Free(1)}},
      {"freed, asked for again and freed", {Alloc(0, 256), Alloc(1, 64), Free(1), Alloc(1, 64), Free(1)}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    const Outcome merged = RunSequence(sequence, true, false);
    const Outcome pending = RunSequence(sequence, false, false);
    EXPECT_EQ(pending.places, merged.places);
    EXPECT_TRUE(pending.image == merged.image);
  }
}

TEST_F(HeapDeferredMerge, ABlockAskedForAgainComesBackInPlace) {
  core_test::BufferHeap h(16 * 1024);
  h.Allocate(256);
  void* block = h.Allocate(64);
  MemTag* rest = TagOf(block)->Next;
  const std::uint32_t restSize = rest->Size;
  for (int i = 0; i < 3; ++i) {
    FreeMemory(block);
    EXPECT_EQ(h.heap.UseTagNum, 1);
    EXPECT_EQ(h.heap.FreeTagNum, 1);
    ASSERT_EQ(h.Allocate(64, i), block);
    EXPECT_EQ(TagOf(block)->Next, rest);
    EXPECT_EQ(rest->Size, restSize);
    EXPECT_STREQ(rest->fileName, "Free");
  }
  EXPECT_EQ(HeapErrorCheck(&h.heap), 0);
}

}  // namespace
