// A million random allocations, resizes and frees through the front end,
// with the contents of every block checked and the heaps verified along
// the way; and the same from several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "tests/library/core/memory/heap_test_support.h"

namespace {

using namespace RuZiv;

constexpr std::size_t kLargestBlock = 300'000;

// Blocks are filled from this pattern, from an offset that is the block's
// seed, so that a block that overlaps another or loses bytes is noticed.
const std::vector<std::uint8_t>& Pattern() {
  static const std::vector<std::uint8_t> pattern = [] {
    std::vector<std::uint8_t> bytes(kLargestBlock + 256);
    std::uint32_t x = 12345;
    for (auto& b : bytes) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
    return bytes;
  }();
  return pattern;
}

struct Block {
  std::uint8_t* data;
  std::size_t size;
  std::uint8_t seed;
};

void Fill(Block& b, std::uint8_t seed) {
  b.seed = seed;
  std::memcpy(b.data, Pattern().data() + seed, b.size);
}

bool Holds(const Block& b, std::size_t size) {
  return std::memcmp(b.data, Pattern().data() + b.seed, size) == 0;
}

// Mostly small blocks, some medium ones, a few for the large heap.
std::size_t RandomSize(std::mt19937& random) {
  const unsigned kind = random() % 1000;
  if (kind < 700) return random() % 256;
  if (kind < 980) return 256 + random() % 8000;
  if (kind < 998) return 8256 + random() % 60000;
  return 0x10001 + random() % (kLargestBlock - 0x10001);
}

// Runs `operations` random operations, keeping about `liveTarget` blocks.
// Fails the test at the first block whose contents changed.
void RunRandomOperations(std::uint32_t seed, int operations, std::size_t liveTarget, int checkEvery) {
  std::mt19937 random(seed);
  std::vector<Block> live;
  for (int i = 0; i < operations; ++i) {
    const unsigned choice = random() % 100;
    const bool grow = live.size() < liveTarget;
    if (live.empty() || choice < (grow ? 50u : 35u)) {
      Block b{nullptr, RandomSize(random), 0};
      b.data = static_cast<std::uint8_t*>(choice % 5 == 0 ? Memory_AllocZeroed(b.size, __FILE__, __LINE__)
                                                          : Memory_Alloc(b.size, __FILE__, __LINE__));
      ASSERT_NE(b.data, nullptr);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.data) % 16, 0u);
      if (choice % 5 == 0) {
        ASSERT_EQ(std::count(b.data, b.data + b.size, 0), static_cast<long>(b.size));
      }
      Fill(b, static_cast<std::uint8_t>(random()));
      live.push_back(b);
    } else if (choice < 80) {
      const std::size_t at = random() % live.size();
      ASSERT_TRUE(Holds(live[at], live[at].size)) << "operation " << i;
      Memory_Free(live[at].data);
      live[at] = live.back();
      live.pop_back();
    } else {
      Block& b = live[random() % live.size()];
      const std::size_t size = std::max<std::size_t>(1, RandomSize(random));
      auto* resized = static_cast<std::uint8_t*>(Memory_Realloc(b.data, size, __FILE__, __LINE__));
      ASSERT_NE(resized, nullptr);
      b.data = resized;
      ASSERT_TRUE(Holds(b, std::min(b.size, size))) << "operation " << i;
      b.size = size;
      Fill(b, static_cast<std::uint8_t>(random()));
    }
    if (checkEvery != 0 && i % checkEvery == 0) Memory_CheckHeaps();
  }
  for (Block& b : live) {
    ASSERT_TRUE(Holds(b, b.size));
    Memory_Free(b.data);
  }
}

class MemoryStress : public core_test::MemoryTest {};

TEST_F(MemoryStress, AMillionRandomOperationsKeepEveryBlockAndTheHeapsIntact) {
  RunRandomOperations(2024, 1'000'000, 2000, 25'000);
  Memory_CheckHeaps();
  EXPECT_EQ(Memory_GetAllocCount(), 0);
  EXPECT_EQ(Memory_GetTotalSize(), 0u);
  // Every chunk went back with its last block.
  EXPECT_EQ(g_SmallHeap.chunks, nullptr);
  EXPECT_EQ(g_LargeHeap.chunks, nullptr);
}

TEST_F(MemoryStress, ThreadsShareTheHeaps) {
  std::vector<std::thread> threads;
  for (std::uint32_t t = 0; t < 4; ++t)
    threads.emplace_back([t] { RunRandomOperations(t + 1, 30'000, 300, 0); });
  for (auto& thread : threads) thread.join();
  Memory_CheckHeaps();
  EXPECT_EQ(Memory_GetAllocCount(), 0);
  EXPECT_EQ(Memory_GetTotalSize(), 0u);
}

}  // namespace
