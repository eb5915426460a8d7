/*
 * Describes the processors through Linux calls and the Windows version through two fixed sets of
 * numbers. For the two version queries the caller sets dwOSVersionInfoSize first, as it decides
 * which record layout is filled. For a version check, VerSetConditionMask packs one condition per
 * field into a mask, and VerifyVersionInfoA takes them out with ConditionFor and tests each with
 * Compare. No state is kept between calls.
 */
#include "platform/win32/system/system_info.h"

#include <sched.h>
#include <unistd.h>

#include <cstring>

namespace win32 {
namespace {

// The version this layer stands in for, and the one Windows reports to a
// program without a compatibility manifest.
constexpr DWORD kMajor = 10, kMinor = 0, kBuild = 19045;
constexpr DWORD kReportedMajor = 6, kReportedMinor = 2, kReportedBuild = 9200;

DWORD ProcessorCount() {
  cpu_set_t set;
  // The affinity mask counts only processors this process may use; the online count is the
  // fallback, and the result is at least 1.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<DWORD>(count);
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<DWORD>(online) : 1;
}

bool Compare(ULONGLONG actual, ULONGLONG wanted, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return actual == wanted;
    case VER_GREATER:
      return actual > wanted;
    case VER_GREATER_EQUAL:
      return actual >= wanted;
    case VER_LESS:
      return actual < wanted;
    case VER_LESS_EQUAL:
      return actual <= wanted;
    // Also reached for condition 0, so a field named in typeMask without a stored condition does
    // not match.
    default:
      return false;
  }
}

// The three condition bits that VerSetConditionMask stored for one field.
BYTE ConditionFor(ULONGLONG conditionMask, DWORD field) {
  // Finds the index of the field's highest set bit: VER_BUILDNUMBER (4) gives 2, so its condition
  // lies in bits 6 to 8.
  int position = 0;
  while (field > 1) {
    field >>= 1;
    ++position;
  }
  return static_cast<BYTE>((conditionMask >> (position * 3)) & 7);
}

}  // namespace

void GetSystemInfo(SYSTEM_INFO* info) {
  std::memset(info, 0, sizeof(*info));
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  long pageSize = sysconf(_SC_PAGESIZE);
  info->dwPageSize = pageSize > 0 ? static_cast<DWORD>(pageSize) : 4096;
  info->dwAllocationGranularity = 65536;
  info->dwNumberOfProcessors = ProcessorCount();
  // One bit per processor, so 8 give 0xFF. From 64 on the mask is full, because shifting a 64-bit
  // value by 64 is undefined.
  info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64
                                    ? ~std::uintptr_t{0}
                                    : (std::uintptr_t{1} << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = 8664;
  info->wProcessorLevel = 6;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                          info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  // Clears all but the size field, and only as far as the caller's record reaches.
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = kReportedMajor;
  info->dwMinorVersion = kReportedMinor;
  info->dwBuildNumber = kReportedBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  // Only the longer record has wProductType; writing it into the short one would go past its end.
  if (size == sizeof(OSVERSIONINFOEXA))
    reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = 1;  // workstation
  return TRUE;
}

NTSTATUS RtlGetVersion(OSVERSIONINFOW* info) {
  DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW))
    return static_cast<NTSTATUS>(0xC000000D);
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return STATUS_SUCCESS;
}

ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  for (int position = 0; position < 8; ++position) {
    if ((typeMask & (DWORD{1} << position)) != 0) {
      // Old bits are cleared first, so a second call for the same field replaces its condition
      // instead of mixing the two.
      conditionMask &= ~(ULONGLONG{7} << (position * 3));
      conditionMask |= static_cast<ULONGLONG>(condition & 7) << (position * 3);
    }
  }
  return conditionMask;
}

BOOL VerifyVersionInfoA(OSVERSIONINFOEXA* info, DWORD typeMask, ULONGLONG conditionMask) {
  if (info == nullptr || typeMask == 0 || conditionMask == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool matches = true;
  if ((typeMask & VER_MAJORVERSION) && (typeMask & VER_MINORVERSION)) {
    // The major number goes in the high half so that it outweighs the minor: 10.0 is then at least
    // 6.2, though minor 0 alone is less than 2. The condition stored for the major field decides;
    // the minor field's is not used.
    matches = Compare((ULONGLONG{kMajor} << 32) | kMinor,
                      (ULONGLONG{info->dwMajorVersion} << 32) | info->dwMinorVersion,
                      ConditionFor(conditionMask, VER_MAJORVERSION));
  } else if (typeMask & VER_MAJORVERSION) {
    matches = Compare(kMajor, info->dwMajorVersion, ConditionFor(conditionMask, VER_MAJORVERSION));
  } else if (typeMask & VER_MINORVERSION) {
    matches = Compare(kMinor, info->dwMinorVersion, ConditionFor(conditionMask, VER_MINORVERSION));
  }
  // After a mismatch the remaining fields are skipped.
  if (matches && (typeMask & VER_BUILDNUMBER)) {
    matches = Compare(kBuild, info->dwBuildNumber, ConditionFor(conditionMask, VER_BUILDNUMBER));
  }
  if (matches && (typeMask & VER_PLATFORMID)) {
    matches = Compare(VER_PLATFORM_WIN32_NT, info->dwPlatformId, ConditionFor(conditionMask, VER_PLATFORMID));
  }
  if (!matches) SetLastError(ERROR_OLD_WIN_VERSION);
  return matches ? TRUE : FALSE;
}

}  // namespace win32
