#pragma once
// The memory use of the running process (psapi), from Linux's own account
// of the process.

#include <cstddef>

#include "platform/win32/types.h"

namespace win32 {

struct PROCESS_MEMORY_COUNTERS {
  DWORD cb;
  DWORD PageFaultCount;
  std::size_t PeakWorkingSetSize;
  std::size_t WorkingSetSize;
  std::size_t QuotaPeakPagedPoolUsage;
  std::size_t QuotaPagedPoolUsage;
  std::size_t QuotaPeakNonPagedPoolUsage;
  std::size_t QuotaNonPagedPoolUsage;
  std::size_t PagefileUsage;
  std::size_t PeakPagefileUsage;
};

// The pseudo handle that names the calling process.
HANDLE GetCurrentProcess();

// Fills `counters` (cb bytes, at least the record's size) for the calling
// process: the working set is its resident memory, the page-file usage its
// virtual size, the peaks their highest values so far. Any other process
// fails with ERROR_INVALID_HANDLE, a short record with
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD cb);

}  // namespace win32
