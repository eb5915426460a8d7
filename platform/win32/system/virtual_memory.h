#pragma once
// Reserving and releasing whole regions of pages (kernel32's virtual-memory
// functions), on anonymous memory maps.
//
// Only what the layer's heap needs: a new region anywhere (no address
// given), reserved and committed at once, read-write; queries of a region
// that VirtualAlloc returned; and releasing such a region whole. A region
// always starts on a page boundary and its size is the request rounded up
// to whole pages, zero-filled, as on Windows. A region of 2 MiB or more
// starts on a 2 MiB boundary, is mapped up to the next one (beyond its
// size, which is all a caller sees of it) and is backed by huge pages where
// the system allows it.

#include <cstddef>

#include "platform/win32/types.h"

namespace win32 {

inline constexpr DWORD MEM_COMMIT = 0x1000;
inline constexpr DWORD MEM_RESERVE = 0x2000;
inline constexpr DWORD MEM_RELEASE = 0x8000;
inline constexpr DWORD MEM_FREE = 0x10000;
inline constexpr DWORD MEM_PRIVATE = 0x20000;
inline constexpr DWORD PAGE_NOACCESS = 0x01;
inline constexpr DWORD PAGE_READWRITE = 0x04;

struct MEMORY_BASIC_INFORMATION {
  void* BaseAddress;
  void* AllocationBase;
  DWORD AllocationProtect;
  std::size_t RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};

// A new read-write region of `size` bytes (rounded up to whole pages). The
// address must be null and the type must commit (MEM_COMMIT, with or
// without MEM_RESERVE): anything else fails with ERROR_INVALID_PARAMETER.
// Null with ERROR_NOT_ENOUGH_MEMORY when the system has no room.
void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect);
// Only MEM_RELEASE of a whole region, given by its start and a size of 0.
// FALSE with ERROR_INVALID_PARAMETER for any other request or an address
// that does not start a region.
BOOL VirtualFree(void* address, std::size_t size, DWORD freeType);
// Describes the region that holds `address` from the address's page on: that
// page, the bytes from it to the region's end, the region's start as the
// allocation base, committed, private, read-write. An address outside every region is
// reported as one free page (State MEM_FREE). Returns the bytes written
// (sizeof the record), or 0 with ERROR_INVALID_PARAMETER when the record is
// too small.
std::size_t VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* buffer, std::size_t length);

}  // namespace win32
