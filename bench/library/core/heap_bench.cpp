// The layer's tagged heap against the C library's malloc, for small blocks
// (16-256 bytes) and medium ones (1-64 KiB):
//   Batch: allocate 1000 blocks, then free them in random order.
//   Churn: 1000 blocks live; free a random one and allocate a new one.
//   Pair64: one 64-byte block allocated and freed again.
//   GameMix: the sizes the game asks for (mostly small records and texts,
//     some buffers up to 64 KiB) with 1,000 or 100,000 blocks live; free a
//     random one and allocate a new one.
//   FirstBlock: allocate and free one block in an otherwise empty heap, as
//     a short-lived process does; the chunk the heap gives back is kept by
//     the chunk source, so this must not map and unmap memory every time.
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

// One allocation and one free of the given size, with a block held so that
// the heap is in its steady state (or without, for FirstBlock).
template <typename Allocator>
void Pair(benchmark::State& state, std::size_t size, bool holdBlock) {
  void* held = holdBlock ? Allocator::Allocate(256) : nullptr;
  for (auto _ : state) {
    void* block = Allocator::Allocate(size);
    benchmark::DoNotOptimize(block);
    Allocator::Free(block);
  }
  if (held != nullptr) Allocator::Free(held);
  state.SetItemsProcessed(state.iterations());
}

// The game's requests: seven in ten small records and texts (16-128 bytes),
// two in ten up to 1 KiB, the rest buffers of 1-8 KiB and, one in a
// hundred, 8-64 KiB.
std::vector<std::size_t> GameMixSizes(int count) {
  std::mt19937 random(17);
  std::vector<std::size_t> sizes(count);
  for (auto& size : sizes) {
    const unsigned roll = random() % 100;
    const Sizes range = roll < 70 ? Sizes{16, 128}
                        : roll < 92 ? Sizes{129, 1024}
                        : roll < 99 ? Sizes{1025, 8 * 1024}
                                    : Sizes{8 * 1024 + 1, 64 * 1024};
    size = std::uniform_int_distribution<std::size_t>(range.smallest, range.largest)(random);
  }
  return sizes;
}

template <typename Allocator>
void GameMix(benchmark::State& state) {
  const int live = static_cast<int>(state.range(0));
  const std::vector<std::size_t> sizes = GameMixSizes(1 << 16);
  std::vector<int> victims(1 << 16);
  std::mt19937 random(19);
  for (auto& v : victims) v = static_cast<int>(random() % static_cast<unsigned>(live));
  std::vector<void*> blocks(live);
  for (int i = 0; i < live; ++i) blocks[i] = Allocator::Allocate(sizes[i % sizes.size()]);
  std::size_t step = 0;
  for (auto _ : state) {
    const std::size_t at = step & (victims.size() - 1);
    const int victim = victims[at];
    Allocator::Free(blocks[victim]);
    blocks[victim] = Allocator::Allocate(sizes[at]);
    benchmark::DoNotOptimize(blocks[victim]);
    ++step;
  }
  for (void* block : blocks) Allocator::Free(block);
  state.SetItemsProcessed(state.iterations());
}

void BM_Pair64_Heap(benchmark::State& s) { Pair<TaggedHeap>(s, 64, true); }
void BM_Pair64_Malloc(benchmark::State& s) { Pair<CMalloc>(s, 64, true); }
void BM_GameMix_Heap(benchmark::State& s) { GameMix<TaggedHeap>(s); }
void BM_GameMix_Malloc(benchmark::State& s) { GameMix<CMalloc>(s); }
void BM_FirstBlock_Heap(benchmark::State& s) { Pair<TaggedHeap>(s, 4096, false); }
void BM_FirstBlock_Malloc(benchmark::State& s) { Pair<CMalloc>(s, 4096, false); }

BENCHMARK(BM_Pair64_Heap);
BENCHMARK(BM_Pair64_Malloc);
BENCHMARK(BM_GameMix_Heap)->Arg(1000)->Arg(100000);
BENCHMARK(BM_GameMix_Malloc)->Arg(1000)->Arg(100000);
BENCHMARK(BM_FirstBlock_Heap);
BENCHMARK(BM_FirstBlock_Malloc);
BENCHMARK(BM_Batch_Small_Heap);
BENCHMARK(BM_Batch_Small_Malloc);
BENCHMARK(BM_Batch_Medium_Heap);
BENCHMARK(BM_Batch_Medium_Malloc);
BENCHMARK(BM_Churn_Small_Heap);
BENCHMARK(BM_Churn_Small_Malloc);
BENCHMARK(BM_Churn_Medium_Heap);
BENCHMARK(BM_Churn_Medium_Malloc);

}  // namespace
