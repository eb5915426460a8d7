/*
 * Wraps malloc, realloc and free and keeps running totals of the live blocks. The pointer handed
 * out lies 16 bytes past the real start, so it must come back through Memory_Realloc or
 * Memory_Free, never plain free. Track and Untrack change both totals; a resize changes only the
 * byte total. Each total is atomic on its own, so reading both gives no common snapshot.
 */
#include "library/core/RzMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace RuZiv {
namespace {

// Each block carries its size in front of the caller's area, so that the
// totals stay right; 16 bytes keep the area aligned for any type.
constexpr std::size_t kHeader = 16;

std::atomic<std::uint32_t> g_totalSize{0};
std::atomic<std::int32_t> g_allocCount{0};

std::size_t& SizeOf(void* header) { return *static_cast<std::size_t*>(header); }

void* HeaderOf(void* block) { return static_cast<unsigned char*>(block) - kHeader; }

void* Track(void* header, std::size_t size) {
  SizeOf(header) = size;
  g_totalSize += static_cast<std::uint32_t>(size);
  ++g_allocCount;
  return static_cast<unsigned char*>(header) + kHeader;
}

void Untrack(void* header) {
  g_totalSize -= static_cast<std::uint32_t>(SizeOf(header));
  --g_allocCount;
}

}  // namespace

void* Memory_Alloc(std::size_t size, const char*, int) {
  if (size == 0) size = 1;
  // Without this test, adding the header could wrap around and yield a block far too small.
  if (size > SIZE_MAX - kHeader) return nullptr;
  void* header = std::malloc(kHeader + size);
  return header != nullptr ? Track(header, size) : nullptr;
}

void* Memory_AllocZeroed(std::size_t size, const char* file, int line) {
  void* block = Memory_Alloc(size, file, line);
  if (block != nullptr) std::memset(block, 0, size == 0 ? 1 : size);
  return block;
}

void* Memory_Realloc(void* block, std::size_t size, const char* file, int line) {
  if (block == nullptr) return Memory_Alloc(size, file, line);
  if (size == 0 || size > SIZE_MAX - kHeader) return nullptr;
  void* header = HeaderOf(block);
  std::size_t oldSize = SizeOf(header);
  void* moved = std::realloc(header, kHeader + size);
  if (moved == nullptr) return nullptr;
  // Shrinking relies on wrap-around: going from 100 to 40 adds 4294967236, which lowers the 32-bit
  // total by 60.
  g_totalSize += static_cast<std::uint32_t>(size - oldSize);
  SizeOf(moved) = size;
  return static_cast<unsigned char*>(moved) + kHeader;
}

void Memory_Free(void* block) {
  if (block == nullptr) return;
  void* header = HeaderOf(block);
  // Must come before the free, because it reads the size from the header.
  Untrack(header);
  std::free(header);
}

std::uint32_t Memory_GetTotalSize() { return g_totalSize.load(); }

std::int32_t Memory_GetAllocCount() { return g_allocCount.load(); }

}  // namespace RuZiv
