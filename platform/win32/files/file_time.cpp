/*
 * Shifts FILETIME values by the local UTC offset and breaks them into calendar fields, all in
 * integer ticks of 100 ns. Both public functions join the two 32-bit halves into one number and
 * answer a null pointer with FALSE and ERROR_INVALID_PARAMETER. The calendar path splits the ticks
 * into whole days, which become a date, and a remainder, which becomes the time.
 */
#include "platform/win32/files/file_time.h"

#include <ctime>

namespace win32 {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86400;
// Windows refuses file times at or above 0x8000000000000000.
constexpr std::uint64_t kLimit = 0x8000000000000000ull;

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(std::uint64_t ticks) {
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int* year, int* month, int* day) {
  // Counts from 0000-03-01, so a leap day comes last in its year.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0. For 1970-01-01, era is 4, yearOfEra 369, dayOfYear 306 and
  // monthPart 10, giving January 1; January and February then add one to the year.
  const std::int64_t monthPart = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  *month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // This is the offset in force now, not at the file's date. A negative one wraps when cast to
  // unsigned, and the addition then subtracts it.
  const std::int64_t offset = static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
  *localFileTime = FromTicks(Ticks(*fileTime) + static_cast<std::uint64_t>(offset));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (fileTime == nullptr || systemTime == nullptr || Ticks(*fileTime) >= kLimit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The limit check keeps this cast from going negative, so the remainder below is a valid time of
  // day.
  const auto ticks = static_cast<std::int64_t>(Ticks(*fileTime));
  // Days from 1601-01-01 to 1970-01-01.
  const std::int64_t days = ticks / kTicksPerDay - 134774;
  const std::int64_t inDay = ticks % kTicksPerDay;
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, &year, &month, &day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  // 1970-01-01 was a Thursday (4).
  systemTime->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  systemTime->wHour = static_cast<WORD>(inDay / (3600 * kTicksPerSecond));
  systemTime->wMinute = static_cast<WORD>(inDay / (60 * kTicksPerSecond) % 60);
  systemTime->wSecond = static_cast<WORD>(inDay / kTicksPerSecond % 60);
  systemTime->wMilliseconds = static_cast<WORD>(inDay / 10000 % 1000);
  return TRUE;
}

}  // namespace win32
