// The layer's tagged heap against the C library's malloc, for small blocks
// (16-256 bytes) and medium ones (1-64 KiB):
//   Batch: allocate 1000 blocks, then free them in random order.
//   Churn: 1000 blocks live; free a random one and allocate a new one.
// A block allocated before the loops stays held, as the layer always holds
// some, so that the heap keeps its chunk instead of giving it back whenever
// a batch empties it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "library/core/memory/RzMemory.h"

namespace {

using namespace RuZiv;

constexpr int kBlocks = 1000;

struct TaggedHeap {
  static void* Allocate(std::size_t size) { return Memory_Alloc(size, __FILE__, __LINE__); }
  static void Free(void* block) { Memory_Free(block); }
};

struct CMalloc {
  static void* Allocate(std::size_t size) { return std::malloc(size); }
  static void Free(void* block) { std::free(block); }
};

struct Sizes {
  std::size_t smallest;
  std::size_t largest;
};
constexpr Sizes kSmall{16, 256};
constexpr Sizes kMedium{1024, 64 * 1024};

std::vector<std::size_t> RandomSizes(Sizes range, int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(range.smallest, range.largest);
  std::vector<std::size_t> sizes(count);
  for (auto& size : sizes) size = pick(random);
  return sizes;
}

std::vector<int> RandomOrder(int count) {
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  return order;
}

template <typename Allocator>
void Batch(benchmark::State& state, Sizes range) {
  const std::vector<std::size_t> sizes = RandomSizes(range, kBlocks);
  const std::vector<int> order = RandomOrder(kBlocks);
  std::vector<void*> blocks(kBlocks);
  void* held = Allocator::Allocate(range.largest);
  for (auto _ : state) {
    for (int i = 0; i < kBlocks; ++i) blocks[i] = Allocator::Allocate(sizes[i]);
    benchmark::DoNotOptimize(blocks.data());
    for (int i : order) Allocator::Free(blocks[i]);
  }
  Allocator::Free(held);
  state.SetItemsProcessed(state.iterations() * kBlocks);  // one allocation and one free each
}

template <typename Allocator>
void Churn(benchmark::State& state, Sizes range) {
  const std::vector<std::size_t> sizes = RandomSizes(range, 4096);
  const std::vector<int> victims = [] {
    std::mt19937 random(13);
    std::vector<int> v(4096);
    for (auto& i : v) i = static_cast<int>(random() % kBlocks);
    return v;
  }();
  std::vector<void*> blocks(kBlocks);
  for (int i = 0; i < kBlocks; ++i) blocks[i] = Allocator::Allocate(sizes[i]);
  std::size_t step = 0;
  for (auto _ : state) {
    const int victim = victims[step % victims.size()];
    Allocator::Free(blocks[victim]);
    blocks[victim] = Allocator::Allocate(sizes[step % sizes.size()]);
    benchmark::DoNotOptimize(blocks[victim]);
    ++step;
  }
  for (void* block : blocks) Allocator::Free(block);
  state.SetItemsProcessed(state.iterations());
}

void BM_Batch_Small_Heap(benchmark::State& s) { Batch<TaggedHeap>(s, kSmall); }
void BM_Batch_Small_Malloc(benchmark::State& s) { Batch<CMalloc>(s, kSmall); }
void BM_Batch_Medium_Heap(benchmark::State& s) { Batch<TaggedHeap>(s, kMedium); }
void BM_Batch_Medium_Malloc(benchmark::State& s) { Batch<CMalloc>(s, kMedium); }
void BM_Churn_Small_Heap(benchmark::State& s) { Churn<TaggedHeap>(s, kSmall); }
void BM_Churn_Small_Malloc(benchmark::State& s) { Churn<CMalloc>(s, kSmall); }
void BM_Churn_Medium_Heap(benchmark::State& s) { Churn<TaggedHeap>(s, kMedium); }
void BM_Churn_Medium_Malloc(benchmark::State& s) { Churn<CMalloc>(s, kMedium); }

BENCHMARK(BM_Batch_Small_Heap);
BENCHMARK(BM_Batch_Small_Malloc);
BENCHMARK(BM_Batch_Medium_Heap);
BENCHMARK(BM_Batch_Medium_Malloc);
BENCHMARK(BM_Churn_Small_Heap);
BENCHMARK(BM_Churn_Small_Malloc);
BENCHMARK(BM_Churn_Medium_Heap);
BENCHMARK(BM_Churn_Medium_Malloc);

}  // namespace
