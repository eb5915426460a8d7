#pragma once
// The layer's memory front end. Every allocation passes the caller's source
// file and line, which the tagged heap keeps for its leak report.
//
// For now the blocks come from the C library; the tagged heap with its
// guards, size classes and leak dump takes over behind the same functions.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

// Null when the memory cannot be had. A size of 0 gives a block of 1 byte.
void* Memory_Alloc(std::size_t size, const char* file, int line);
// The same, every byte 0.
void* Memory_AllocZeroed(std::size_t size, const char* file, int line);
// A null block allocates. Null on failure (and for a size of 0), with the
// old block left as it was.
void* Memory_Realloc(void* block, std::size_t size, const char* file, int line);
// Null is ignored.
void Memory_Free(void* block);

// Sum of the sizes of all live blocks, and their number.
std::uint32_t Memory_GetTotalSize();
std::int32_t Memory_GetAllocCount();

}  // namespace RuZiv
