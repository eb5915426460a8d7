#pragma once
// The machine's memory (kernel32), from /proc/meminfo: the free physical
// memory is the memory the kernel can hand out without swapping
// (MemAvailable), which is what a program that wants to keep data in memory
// may count on. Without /proc/meminfo the system information stands in.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/win32/types.h"

namespace win32 {

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  std::uint64_t ullTotalPhys;
  std::uint64_t ullAvailPhys;
  std::uint64_t ullTotalPageFile;
  std::uint64_t ullAvailPageFile;
  std::uint64_t ullTotalVirtual;
  std::uint64_t ullAvailVirtual;
  std::uint64_t ullAvailExtendedVirtual;
};

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  std::size_t dwTotalPhys;
  std::size_t dwAvailPhys;
  std::size_t dwTotalPageFile;
  std::size_t dwAvailPageFile;
  std::size_t dwTotalVirtual;
  std::size_t dwAvailVirtual;
};

// dwLength must be the record's size; else FALSE with ERROR_INVALID_PARAMETER.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);
void GlobalMemoryStatus(MEMORYSTATUS* status);

// Tests: the free physical memory GlobalMemoryStatusEx reports from now on
// (the other fields stay the machine's); nullopt puts the machine's back.
void SetAvailablePhysicalMemoryForTesting(std::optional<std::uint64_t> bytes);

}  // namespace win32
