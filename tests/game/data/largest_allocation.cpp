/*
 * Replaces the global operator new and delete with malloc and free, raising a shared atomic
 * maximum before each allocation.
 */
#include "tests/game/data/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largest{0};

}  // namespace

void ResetLargestAllocation() { g_largest = 0; }
std::size_t LargestAllocation() { return g_largest.load(); }

void* operator new(std::size_t size) {
  std::size_t largest = g_largest.load();
  // A failed exchange reloads largest, so the loop also ends once another thread has stored an
  // equal or larger size.
  while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
  }
  // malloc(0) may return null, which would pass for a failure.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
