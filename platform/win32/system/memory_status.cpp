/*
 * Fills the memory records from sysinfo and /proc/meminfo. GlobalMemoryStatusEx does the work;
 * GlobalMemoryStatus calls it and copies the result into the shorter record. A test override, kept
 * in an atomic, replaces the available physical memory, and the available page file and the memory
 * load are then derived from it.
 */
#include "platform/win32/system/memory_status.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace win32 {
namespace {

// The user part of a 64-bit address space, as Windows reports it.
constexpr std::uint64_t kVirtualSpace = 0x7FFFFFFE0000ull;
// Marks "no override"; 0 could not serve, because a test may want to report no free memory.
constexpr std::uint64_t kNoOverride = ~0ull;

std::atomic<std::uint64_t> g_availableOverride{kNoOverride};

// MemAvailable of /proc/meminfo in bytes, or nullopt when it cannot be read.
std::optional<std::uint64_t> ReadMemAvailable() {
  std::FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return std::nullopt;
  std::optional<std::uint64_t> bytes;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    unsigned long long kilobytes = 0;
    // The literal text must match first, so other lines give 0 conversions and the loop reads on.
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
      bytes = static_cast<std::uint64_t>(kilobytes) * 1024;
      break;
    }
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return FALSE;
  // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as 1 so the products do not
  // become 0.
  const std::uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  status->ullTotalPhys = static_cast<std::uint64_t>(info.totalram) * unit;
  const std::uint64_t override = g_availableOverride.load();
  if (override != kNoOverride) {
    status->ullAvailPhys = override;
  } else if (const std::optional<std::uint64_t> available = ReadMemAvailable()) {
    status->ullAvailPhys = *available;
  } else {
    status->ullAvailPhys = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit;
  }
  // The page file figures are physical memory plus swap, not swap alone.
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<std::uint64_t>(info.totalswap) * unit;
  status->ullAvailPageFile = status->ullAvailPhys + static_cast<std::uint64_t>(info.freeswap) * unit;
  status->ullTotalVirtual = kVirtualSpace;
  status->ullAvailVirtual = kVirtualSpace;
  status->ullAvailExtendedVirtual = 0;
  // The used share in percent: 4 GiB available of 16 gives 100 - 25 = 75. Capping the available
  // part at the total keeps the unsigned subtraction from wrapping when an override exceeds the
  // real memory.
  status->dwMemoryLoad = status->ullTotalPhys == 0
                             ? 0
                             : static_cast<DWORD>(100 - std::min(status->ullAvailPhys, status->ullTotalPhys) *
                                                            100 / status->ullTotalPhys);
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (status == nullptr) return;
  MEMORYSTATUSEX extended{};
  // Must be set before the call, which refuses any other length.
  extended.dwLength = sizeof extended;
  // On failure the caller's record stays as it was.
  if (!GlobalMemoryStatusEx(&extended)) return;
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwMemoryLoad = extended.dwMemoryLoad;
  status->dwTotalPhys = extended.ullTotalPhys;
  status->dwAvailPhys = extended.ullAvailPhys;
  status->dwTotalPageFile = extended.ullTotalPageFile;
  status->dwAvailPageFile = extended.ullAvailPageFile;
  status->dwTotalVirtual = extended.ullTotalVirtual;
  status->dwAvailVirtual = extended.ullAvailVirtual;
}

void SetAvailablePhysicalMemoryForTesting(std::optional<std::uint64_t> bytes) {
  g_availableOverride.store(bytes.value_or(kNoOverride));
}

}  // namespace win32
