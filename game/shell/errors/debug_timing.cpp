/*
 * Measures the time between successive calls and logs it with a running sum over a ring of ten
 * intervals.
 */
#include "game/shell/errors/debug_timing.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <string>

#include "game/shell/errors/debug_log.h"
#include "platform/win32/system/clock.h"

namespace {

struct DebugTiming {
  win32::DWORD previous = 0;
  std::array<win32::DWORD, 10> intervals{};
  std::size_t next = 0;
};

DebugTiming g_DebugTiming;

}  // namespace

void DebugLogElapsed(std::string_view text) {
  const win32::DWORD now = win32::timeGetTime();
  // Unsigned subtraction stays right when the timer wraps: from 4294967290 to 10 gives 16.
  const win32::DWORD interval = now - g_DebugTiming.previous;
  g_DebugTiming.intervals[g_DebugTiming.next] = interval;
  // Slot 9 is followed by slot 0, so the oldest interval is overwritten; unused slots count as 0.
  g_DebugTiming.next = (g_DebugTiming.next + 1) % g_DebugTiming.intervals.size();
  const std::uint64_t sum = std::accumulate(g_DebugTiming.intervals.begin(), g_DebugTiming.intervals.end(), std::uint64_t{0});
  g_DebugTiming.previous = now;
  AppendDebugLog(std::string(text) + std::to_string(interval) + "\r\n[" + std::to_string(sum) + "]\r\n");
}
