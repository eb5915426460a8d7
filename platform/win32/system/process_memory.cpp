/*
 * Reports the calling process's memory from two sources: sizes from /proc/self/status and page
 * faults from getrusage. GetProcessMemoryInfo checks the handle and then the record before it
 * reads either. Nothing is cached, so each call parses the status file again.
 */
#include "platform/win32/system/process_memory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace win32 {
namespace {

// GetCurrentProcess's pseudo handle, as on Windows.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// The kernel's account of this process: sizes in bytes by their
// /proc/self/status names; 0 for a name it does not give.
struct StatusSizes {
  std::size_t residentBytes = 0;      // VmRSS
  std::size_t peakResidentBytes = 0;  // VmHWM
  std::size_t virtualBytes = 0;       // VmSize
  std::size_t peakVirtualBytes = 0;   // VmPeak
};

StatusSizes ReadStatusSizes() {
  StatusSizes sizes;
  std::FILE* file = std::fopen("/proc/self/status", "r");
  // All sizes are 0 here, and GetProcessMemoryInfo still succeeds with them.
  if (file == nullptr) return sizes;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    unsigned long long kilobytes = 0;
    char name[32] = {};
    // The width 31 leaves room for the terminating zero in name. Lines without a number after the
    // colon convert fewer than two items and are skipped; "VmRSS: 2048 kB" yields 2097152 bytes.
    if (std::sscanf(line, "%31[^:]: %llu kB", name, &kilobytes) != 2) continue;
    const auto bytes = static_cast<std::size_t>(kilobytes * 1024);
    if (std::strcmp(name, "VmRSS") == 0) sizes.residentBytes = bytes;
    if (std::strcmp(name, "VmHWM") == 0) sizes.peakResidentBytes = bytes;
    if (std::strcmp(name, "VmSize") == 0) sizes.virtualBytes = bytes;
    if (std::strcmp(name, "VmPeak") == 0) sizes.peakVirtualBytes = bytes;
  }
  std::fclose(file);
  return sizes;
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, DWORD cb) {
  if (process != kCurrentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A larger cb is accepted, but only the fields of this record are written.
  if (counters == nullptr || cb < sizeof(PROCESS_MEMORY_COUNTERS)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const StatusSizes sizes = ReadStatusSizes();
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  *counters = PROCESS_MEMORY_COUNTERS{};
  // Set after the reset above, which would clear it; the quota fields keep the reset's 0.
  counters->cb = sizeof(PROCESS_MEMORY_COUNTERS);
  counters->PageFaultCount = static_cast<DWORD>(usage.ru_minflt + usage.ru_majflt);
  counters->WorkingSetSize = sizes.residentBytes;
  counters->PeakWorkingSetSize = sizes.peakResidentBytes;
  counters->PagefileUsage = sizes.virtualBytes;
  counters->PeakPagefileUsage = sizes.peakVirtualBytes;
  return TRUE;
}

}  // namespace win32
