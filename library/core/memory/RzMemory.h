#pragma once
// The layer's memory front end. Every allocation passes the caller's source
// file and line, which the tagged heap (RzHeap.h) keeps in the block's tag
// for its leak dump and error messages.
//
// Requests up to 64 KiB go to the small heap, larger ones to the large heap.
// One lock serialises every call; the heaps start with the first allocation
// and take their memory from the system as they grow.

#include <cstddef>
#include <cstdint>

#include "library/core/memory/RzHeap.h"

namespace RuZiv {

extern HeapRecord g_SmallHeap;
extern HeapRecord g_LargeHeap;

// Requests of more bytes than this go to the large heap.
inline constexpr std::size_t kSmallHeapLimit = 0x10000;
// What each heap adds to every growth request.
inline constexpr std::uint32_t kSmallHeapUnit = 4 * 1024 * 1024;
inline constexpr std::uint32_t kLargeHeapUnit = 32 * 1024 * 1024;

// Null when the memory cannot be had (after logging the dump of all blocks
// and checking both heaps). A size of 0 gives a block of 1 byte. Blocks are
// aligned to 16 bytes.
void* Memory_Alloc(std::size_t size, const char* file, int line);
// The same, every requested byte 0.
void* Memory_AllocZeroed(std::size_t size, const char* file, int line);
// A null block allocates. Null on failure (after logging the dump of all
// blocks) and for a size of 0, with the old block left as it was. The block
// stays in the heap that holds it.
void* Memory_Realloc(void* block, std::size_t size, const char* file, int line);
// Null is ignored. A pointer that is not a live block stops the program.
void Memory_Free(void* block);

// Sum of the requested sizes of all live blocks, and their number.
std::uint32_t Memory_GetTotalSize();
std::int32_t Memory_GetAllocCount();

// Logs the totals line.
void Memory_LogTotals();
// Logs every live block of both heaps, then the totals: the leak dump at
// library end.
void Memory_DumpAll();
// HeapErrorCheck on both heaps; any inconsistency stops the program.
void Memory_CheckHeaps();

void Memory_InitHeaps();
// Gives all heap memory back; the next allocation starts the heaps afresh.
void Memory_EndHeaps();
// Stamps later blocks with the current second (of the millisecond clock,
// cut to 16 bits). Called by the message pump.
void Memory_UpdateHeapClock();

}  // namespace RuZiv
