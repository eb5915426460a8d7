// The memory front end: which heap serves a request, the totals, the
// first chunk, the heap clock, failures, and the dumps in the log.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/memory/RzMemoryWorkBuffer.h"
#include "tests/library/core/memory/exhausted_small_heap.h"
#include "tests/library/core/memory/heap_test_support.h"
#include "tests/support/fake_clock.h"

namespace {

using namespace RuZiv;
using core_test::TagOf;

// The tests compare absolute counts, totals and block IDs, so each one relies on starting with no
// block held and frees what it takes.
class Memory : public core_test::MemoryTest {};

TEST_F(Memory, ZeroBytesGiveAOneByteBlock) {
  void* p = Memory_Alloc(0, "zero.cpp", 1);
  ASSERT_NE(p, nullptr);
  // A request for 0 bytes is recorded as 1, so the caller still gets a real block that has to be
  // freed.
  EXPECT_EQ(TagOf(p)->userSize, 1u);
  EXPECT_EQ(Memory_GetTotalSize(), 1u);
  auto* z = static_cast<std::uint8_t*>(Memory_AllocZeroed(0, "zero.cpp", 2));
  EXPECT_EQ(z[0], 0);
  Memory_Free(z);
  Memory_Free(p);
  Memory_Free(nullptr);
  EXPECT_EQ(Memory_GetAllocCount(), 0);
}

TEST_F(Memory, UpTo64KiBTheSmallHeapServesAboveItTheLargeHeap) {
  void* small = Memory_Alloc(0x10000, "s.cpp", 1);
  void* large = Memory_Alloc(0x10001, "l.cpp", 1);
  EXPECT_EQ(TagOf(small)->heap, &g_SmallHeap);
  EXPECT_EQ(TagOf(large)->heap, &g_LargeHeap);
  // 0x10000 + 0x10001 = 0x20001: one total spans both heaps and counts the requested bytes,
  // without the tags.
  EXPECT_EQ(Memory_GetTotalSize(), 0x20001u);
  EXPECT_EQ(Memory_GetAllocCount(), 2);
  // A block stays in its heap when it is resized.
  void* grown = Memory_Realloc(small, 0x30000, "s.cpp", 2);
  // A fresh request for 0x30000 bytes would go to the large heap, so the size alone does not tell
  // which heap owns a block; its tag does.
  EXPECT_EQ(TagOf(grown)->heap, &g_SmallHeap);
  // The old 0x10000 is taken off and the new size added: 0x30000 + 0x10001 = 0x40001.
  EXPECT_EQ(Memory_GetTotalSize(), 0x40001u);
  EXPECT_EQ(Memory_GetAllocCount(), 2);
  Memory_Free(grown);
  Memory_Free(large);
  EXPECT_EQ(Memory_GetTotalSize(), 0u);
}

TEST_F(Memory, TheFirstAllocationTakesAChunkAndTheLastFreeGivesItBack) {
  EXPECT_EQ(g_SmallHeap.chunks, nullptr);
  void* p = Memory_Alloc(100, "c.cpp", 1);
  ASSERT_NE(g_SmallHeap.chunks, nullptr);
  EXPECT_EQ(g_SmallHeap.chunks->next, nullptr);
  // The chunk has at least 5 MiB to spare beyond the request: 100 + 5242880 = 5242980 bytes or
  // more.
  EXPECT_GE(g_SmallHeap.chunks->size, 100u + 5 * 1024 * 1024);
  EXPECT_EQ(g_LargeHeap.chunks, nullptr);
  Memory_Free(p);
  EXPECT_EQ(g_SmallHeap.chunks, nullptr);
}

TEST_F(Memory, ResizingKeepsTheContents) {
  // Resizing a null pointer acts as an allocation; 6 bytes hold the five letters and the
  // terminator.
  auto* p = static_cast<char*>(Memory_Realloc(nullptr, 6, "r.cpp", 1));
  std::memcpy(p, "hello", 6);
  p = static_cast<char*>(Memory_Realloc(p, 100000, "r.cpp", 2));
  EXPECT_STREQ(p, "hello");
  // The new size replaces the 6 bytes in the total, and the count stays at 1, whether or not the
  // block moved.
  EXPECT_EQ(Memory_GetTotalSize(), 100000u);
  EXPECT_EQ(Memory_GetAllocCount(), 1);
  Memory_Free(p);
}

TEST_F(Memory, ResizingToZeroFailsAndKeepsTheBlock) {
  void* p = Memory_Alloc(10, "keep.cpp", 7);
  // Unlike Memory_Alloc, a resize does not turn 0 into 1, nor does it free. It returns null and
  // the caller still owns the old block, so assigning the result straight to p would lose it.
  EXPECT_EQ(Memory_Realloc(p, 0, "zero.cpp", 8), nullptr);
  EXPECT_NE(Log_GetMemoryText().find(u"Alloc memory dump\n"), std::u16string::npos);
  EXPECT_NE(Log_GetMemoryText().find(u"file:keep.cpp "), std::u16string::npos);
  EXPECT_EQ(Memory_GetAllocCount(), 1);
  EXPECT_EQ(Memory_GetTotalSize(), 10u);
  EXPECT_EQ(GetAllocSize(p), 10u);
  Memory_Free(p);
}

TEST_F(Memory, AFailedAllocationDumpsAndChecksTheHeaps) {
  // This block gives the dump something to list; its file name in the log shows that the heap was
  // walked, not just the heading written.
  void* held = Memory_Alloc(24, "held.cpp", 3);
  // 8 GiB is asked for, which must fail without changing the count.
  EXPECT_EQ(Memory_Alloc(std::size_t{1} << 33, "huge.cpp", 4), nullptr);
  const std::u16string log = Log_GetMemoryText();
  EXPECT_NE(log.find(u"Alloc memory dump\n"), std::u16string::npos);
  EXPECT_NE(log.find(u"file:held.cpp "), std::u16string::npos);
  EXPECT_EQ(Memory_GetAllocCount(), 1);
  Memory_Free(held);
}

// The dump's lines are formatted through the heap: with none left, they
// fail as well, and must not dump again (each would, until the stack ran
// out).
TEST_F(Memory, AFailureWithNoMemoryLeftForTheDumpDumpsOnce) {
  void* held = Memory_Alloc(24, "held.cpp", 3);
  {
    core_test::ExhaustedSmallHeap heap(16);
    // Cleared once the heap is exhausted, so the log read below starts with what the failing
    // allocation writes.
    Log_ClearMemoryText();
    EXPECT_EQ(Memory_Alloc(100, "more.cpp", 5), nullptr);
  }
  // The scope above has ended the exhausted state before the block is given back and the log is
  // copied.
  Memory_Free(held);
  const std::u16string log = Log_GetMemoryText();
  const std::size_t first = log.find(u"Alloc memory dump\n");
  ASSERT_NE(first, std::u16string::npos);
  // The search starts one past the first heading, so it would find a second dump.
  EXPECT_EQ(log.find(u"Alloc memory dump\n", first + 1), std::u16string::npos);
}

TEST_F(Memory, AWorkBufferTakesTheHeapOnlyPastItsInlineSizeTaggedByItsCaller) {
  {
    // 64 bytes just fit the inline storage; 65 is the first size that goes to the heap.
    WorkBuffer<64> small(64);
    EXPECT_TRUE(small.ok());
    EXPECT_FALSE(small.onHeap());
    EXPECT_EQ(Memory_GetAllocCount(), 0);
    WorkBuffer<64> large(65);
    ASSERT_TRUE(large.ok());
    ASSERT_TRUE(large.onHeap());
    EXPECT_EQ(TagOf(large.data())->userSize, 65u);
    // The tag names this test file, not the work buffer's header, so a leak is reported at the
    // place that made the buffer.
    EXPECT_NE(std::string(TagOf(large.data())->fileName).find("memory_test.cpp"), std::string::npos);
    for (int i = 0; i < 65; ++i) ASSERT_EQ(large.data()[i], 0) << i;
    // A buffer that gets no memory reports it through ok(), which callers have to test before they
    // use data().
    const WorkBuffer<64> refused(std::size_t{1} << 33);
    EXPECT_FALSE(refused.ok());
  }
  // All three buffers are gone here, the refused one included, and none left a block behind.
  EXPECT_EQ(Memory_GetAllocCount(), 0);
}

TEST_F(Memory, TagsCarryTheHeapClockInSeconds) {
  test_support::FakeClock clock(7'500);
  void* before = Memory_Alloc(8, "t.cpp", 1);
  // The fake clock already stands at 7.5 s, but tags take a stored time that stays 0 until
  // Memory_UpdateHeapClock runs.
  EXPECT_EQ(TagOf(before)->time, 0);
  Memory_UpdateHeapClock();
  void* after = Memory_Alloc(8, "t.cpp", 2);
  // 7500 ms are cut to whole seconds: 7.
  EXPECT_EQ(TagOf(after)->time, 7);
  clock.AdvanceMilliseconds(65'536'000);  // the seconds are cut to 16 bits
  Memory_UpdateHeapClock();
  void* wrapped = Memory_Alloc(8, "t.cpp", 3);
  // 65536 s have been added: 7 + 65536 = 65543, whose low 16 bits are 7 again. Equal times
  // therefore do not prove equal age.
  EXPECT_EQ(TagOf(wrapped)->time, 7);
  for (void* p : {before, after, wrapped}) Memory_Free(p);
}

TEST_F(Memory, ABlockDumpLineShowsSizesTimeFileLineIdAddressAndData) {
  auto* p = static_cast<std::uint8_t*>(Memory_Alloc(20, "dump_me.cpp", 4321));
  // The values run from 0xF0 to 0xFF and then wrap to 0x00 to 0x03; the dump shows the first 16
  // bytes, so the wrapped ones must not appear.
  for (int i = 0; i < 20; ++i) p[i] = static_cast<std::uint8_t>(0xF0 + i);
  Heap_DumpTag(TagOf(p));
  char address[32];
  // The address is expected as lower-case hex without a prefix, filled with zeros to at least
  // eight digits.
  std::snprintf(address, sizeof address, "%08llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  // Fills on the right, so "dump_me.cpp" with its 11 letters gets 15 spaces at width 26. The text
  // must not be longer than the width, as the subtraction is unsigned.
  auto pad = [](std::string text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
  const std::string expected =
      "\tsize:       176(     0.172kb)  user size:        20(     0.020kb)  time:00000  file:" +
      pad("dump_me.cpp", 26) + "  line:" + pad("4321", 6) + "  ID:" + pad("1", 5) + "  addr:" + address +
      "  data:[f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff]\n";
  EXPECT_EQ(core_test::Utf8(Log_GetMemoryText()), expected);

  Log_ClearMemoryText();
  // With fewer than 16 bytes the data list ends at the user size and does not run on into what
  // follows the block.
  auto* tiny = static_cast<std::uint8_t*>(Memory_Alloc(2, "t.cpp", 1));
  tiny[0] = 0xAB;
  tiny[1] = 0x01;
  Heap_DumpTag(TagOf(tiny));
  EXPECT_NE(core_test::Utf8(Log_GetMemoryText()).find("  data:[ab 01]\n"), std::string::npos);
  Memory_Free(tiny);
  Memory_Free(p);
}

// 192 bytes are 0.1875 kb, exactly half a unit of the last digit shown:
// the layer's formatter does not round that up, the C library would.
TEST_F(Memory, DumpTextsAreFormattedByTheLayersFormatter) {
  void* p = Memory_Alloc(192, "half.cpp", 1);
  Log_ClearMemoryText();
  Memory_DumpAll();
  const std::string log = core_test::Utf8(Log_GetMemoryText());
  EXPECT_NE(log.find("  user size:       192(     0.187kb)  "), std::string::npos) << log;
  EXPECT_NE(log.find("\tTotal size:192(0.187kb)  Alloc num:1\n"), std::string::npos) << log;
  Memory_Free(p);
}

// The dump at library end: every block still held, small heap first, each
// with its file and line, then the totals.
TEST_F(Memory, TheLeakDumpListsExactlyTheBlocksStillHeld) {
  struct Held {
    std::size_t size;
    const char* file;
    int line;
    bool freed;
  };
  // Freed and held blocks are mixed in both heaps, so the dump has to skip gaps in each.
  std::vector<Held> blocks = {
      {100, "game/scene/map.cpp", 10, false},
      {200, "freed_early.cpp", 20, true},
      {0x20000, "library/sound/RzSound.cpp", 30, false},
      {30, "library/core/RzHandle.cpp", 40, false},
      {0x30000, "freed_large.cpp", 50, true},
      {5000, "x.cpp", 60, true},
      {77, "a/very/long/path/to/some/source/file.cpp", 70, false},
  };
  std::vector<void*> pointers;
  for (const Held& b : blocks) pointers.push_back(Memory_Alloc(b.size, b.file, b.line));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].freed) Memory_Free(pointers[i]);
  }
  Log_ClearMemoryText();
  Memory_DumpAll();

  const std::string log = core_test::Utf8(Log_GetMemoryText());
  std::vector<std::string> lines;
  // Splits at each newline and drops whatever follows the last one, so an unfinished last line
  // would not be counted.
  for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(log.substr(start, end - start));
  }
  // A blank line, the heading, four blocks, the totals and a blank line.
  ASSERT_EQ(lines.size(), 1 + 1 + 4 + 1 + 1u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Alloc memory dump");
  const char* expected[][2] = {{"file:ame/scene/map.cpp ", "line:10 "},
                               {"file:core/RzHandle.cpp ", "line:40 "},
                               {"file:e/source/file.cpp ", "line:70 "},
                               {"file:sound/RzSound.cpp ", "line:30 "}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[2 + i].rfind("\tsize:", 0), 0u);
    EXPECT_NE(lines[2 + i].find(expected[i][0]), std::string::npos) << lines[2 + i];
    EXPECT_NE(lines[2 + i].find(expected[i][1]), std::string::npos) << lines[2 + i];
  }
  EXPECT_NE(lines[2].find("ID:1 "), std::string::npos);
  // 100 + 131072 + 30 + 77 = 131279 bytes, and 131279 / 1024 = 128.202.
  EXPECT_EQ(lines[6], "\tTotal size:131279(128.202kb)  Alloc num:4");
  EXPECT_EQ(lines[7], "");
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i].freed) Memory_Free(pointers[i]);
  }
}

}  // namespace
