#include "platform/win32/system/memory_status.h"

#include <sys/sysinfo.h>

namespace win32 {
namespace {

// The user part of a 64-bit address space, as Windows reports it.
constexpr std::uint64_t kVirtualSpace = 0x7FFFFFFE0000ull;

}  // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return FALSE;
  const std::uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  status->ullTotalPhys = static_cast<std::uint64_t>(info.totalram) * unit;
  status->ullAvailPhys = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit;
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<std::uint64_t>(info.totalswap) * unit;
  status->ullAvailPageFile = status->ullAvailPhys + static_cast<std::uint64_t>(info.freeswap) * unit;
  status->ullTotalVirtual = kVirtualSpace;
  status->ullAvailVirtual = kVirtualSpace;
  status->ullAvailExtendedVirtual = 0;
  status->dwMemoryLoad = status->ullTotalPhys == 0
                             ? 0
                             : static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys);
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (status == nullptr) return;
  MEMORYSTATUSEX extended{};
  extended.dwLength = sizeof extended;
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

}  // namespace win32
