#pragma once
// Under the address sanitizer the heap marks the bytes no caller may touch:
// the inside of free blocks, and in a used block everything between guard 1
// and the back offset and between the end of the requested size and guard
// 2 (to the sanitizer's 8-byte granularity). Tags, guards, back offsets and user areas stay open, so the
// heap's own checks work as without the sanitizer, which then catches reads and writes into freed or
// never-requested memory at the faulty instruction. Without the sanitizer everything here does nothing.
//
// The heap reads a tag that a caller's pointer leads to before it knows
// whether that tag is still live; those reads go through ReadUnchecked, so
// that a double free is reported by the heap and not by the sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/core/memory/RzHeap.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RZ_HEAP_POISONING 1
#define RZ_HEAP_UNCHECKED __attribute__((no_sanitize_address, noinline))
#else
#define RZ_HEAP_POISONING 0
#define RZ_HEAP_UNCHECKED
#endif

namespace RuZiv::heap_detail::poison {

inline void Poison([[maybe_unused]] const void* address, [[maybe_unused]] std::uint64_t size) {
#if RZ_HEAP_POISONING
  if (size != 0) __asan_poison_memory_region(address, static_cast<std::size_t>(size));
#endif
}

inline void Unpoison([[maybe_unused]] const void* address, [[maybe_unused]] std::uint64_t size) {
#if RZ_HEAP_POISONING
  if (size != 0) __asan_unpoison_memory_region(address, static_cast<std::size_t>(size));
#endif
}

// The marks change with the blocks, touching only what changes: a free
// block is closed from the end of guard 1 to guard 2; a carve opens the
// back offset with the requested bytes and, when a remainder is split off,
// the new guard 2 with the remainder's tag and guard 1; a merge closes the
// seam (guard 2 of the first block, tag and guard 1 of the second).
inline void CloseInterior([[maybe_unused]] const MemTag* tag) {
#if RZ_HEAP_POISONING
  const auto* block = reinterpret_cast<const std::uint8_t*>(tag);
  Poison(block + kMemTagSize + kHeapGuardSize, tag->Size - kMemTagSize - 2 * kHeapGuardSize);
#endif
}

// Before a carve writes anything: `split` is where the remainder's tag
// goes, or null when the block is used whole.
inline void OpenCarved([[maybe_unused]] const std::uint8_t* user, [[maybe_unused]] std::uint32_t userSize,
                       [[maybe_unused]] const std::uint8_t* split) {
#if RZ_HEAP_POISONING
  Unpoison(user - kHeapBackOffsetSize, kHeapBackOffsetSize + std::uint64_t{userSize});
  if (split != nullptr) Unpoison(split - kHeapGuardSize, kHeapGuardSize + kMemTagSize + kHeapGuardSize);
#endif
}

// After `first` has taken over the block that followed it at `seam`.
inline void CloseSeam([[maybe_unused]] const std::uint8_t* seam) {
  Poison(seam - kHeapGuardSize, kHeapGuardSize + kMemTagSize + kHeapGuardSize);
}

// Copies bytes that may lie in poisoned memory (byte by byte under the
// sanitizer, whose memcpy would check them).
#if RZ_HEAP_POISONING
RZ_HEAP_UNCHECKED inline void ReadUnchecked(void* destination, const void* source, std::size_t size) {
  auto* to = static_cast<volatile std::uint8_t*>(destination);
  const auto* from = static_cast<const volatile std::uint8_t*>(source);
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}
#else
inline void ReadUnchecked(void* destination, const void* source, std::size_t size) {
  std::memcpy(destination, source, size);
}
#endif

// One value that may lie in poisoned memory.
template <typename Value>
Value Peek(const Value* source) {
  Value value;
  ReadUnchecked(&value, source, sizeof value);
  return value;
}

}  // namespace RuZiv::heap_detail::poison
