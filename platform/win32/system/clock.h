#pragma once
// Clocks and waiting. All of them read one clock source, which tests replace
// with a fake one (tests/support/fake_clock.h) to make time-based code
// deterministic.

#include <cstdint>
#include <ctime>

#include "platform/win32/types.h"

namespace win32 {

// What the time functions below read. The default reads the system's
// monotonic and wall clocks and sleeps for real.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Nanoseconds since an arbitrary fixed point; never goes back.
  virtual std::int64_t MonotonicNanoseconds() = 0;
  // The same clock as of the system's last timer tick: behind it by at most
  // one tick (a few milliseconds), and several times cheaper to read. A
  // clock without such a cheaper reading gives the precise one.
  virtual std::int64_t CoarseMonotonicNanoseconds() { return MonotonicNanoseconds(); }
  // The local wall-clock time.
  virtual SYSTEMTIME LocalTime() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
};

// Makes `source` the clock of every function below; null restores the
// system clock. The caller keeps ownership.
void SetClockSource(ClockSource* source);

// Milliseconds on the monotonic clock, wrapping at 2^32 as on Windows.
DWORD GetTickCount();
// GetTickCount from the coarse reading: for time stamps taken on every call
// of a frequent operation and compared over tens of milliseconds.
DWORD GetCoarseTickCount();
DWORD timeGetTime();
// Ticks of QueryPerformanceFrequency (10,000,000 a second).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void GetLocalTime(SYSTEMTIME* time);
// A calendar time of the C library as Windows gives it, with `milliseconds`
// below the second.
SYSTEMTIME SystemTimeFromCalendar(const std::tm& time, WORD milliseconds);
void Sleep(DWORD milliseconds);

}  // namespace win32
