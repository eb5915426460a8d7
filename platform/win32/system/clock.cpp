#include "platform/win32/system/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

namespace win32 {
namespace {

std::int64_t NanosecondsOn(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class SystemClock : public ClockSource {
 public:
  std::int64_t MonotonicNanoseconds() override { return NanosecondsOn(CLOCK_MONOTONIC); }
  // Both monotonic clocks count from the same point; the coarse one is the
  // precise one's value at the last timer tick.
  std::int64_t CoarseMonotonicNanoseconds() override { return NanosecondsOn(CLOCK_MONOTONIC_COARSE); }

  SYSTEMTIME LocalTime() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return SystemTimeFromCalendar(local, static_cast<WORD>(now.tv_nsec / 1'000'000));
  }

  void Sleep(DWORD milliseconds) override {
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1'000'000};
    // Sleep for the whole time even when a signal interrupts the wait.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }
};

// The system clock, never destroyed: threads that still wait when the
// program ends (a file's reading thread, say) read it while the static
// objects are being destroyed. Made at compile time, so it is also there
// for static objects made before this file's.
union LastingSystemClock {
  constexpr LastingSystemClock() : clock() {}
  ~LastingSystemClock() {}
  SystemClock clock;
};

constinit LastingSystemClock g_systemClock;
std::atomic<ClockSource*> g_source{&g_systemClock.clock};
// Calls into a replaced clock that may still be running. A test's clock
// lives on its stack and other threads (a reading thread winding down) may
// be asking it the time just as the test ends; the replacement waits for
// them, so the old clock is never used after it is gone.
std::atomic<int> g_callsInReplacedClock{0};

// Runs `call` on the current clock, counted while that clock is not the
// system one (which is never destroyed, so a long sleep on it holds up no
// replacement).
template <typename Call>
auto WithSource(Call call) {
  g_callsInReplacedClock.fetch_add(1);
  ClockSource* const current = g_source.load();
  if (current == &g_systemClock.clock) {
    g_callsInReplacedClock.fetch_sub(1);
    return call(*current);
  }
  struct Leave {
    ~Leave() { g_callsInReplacedClock.fetch_sub(1); }
  } leave;
  return call(*current);
}

}  // namespace

void SetClockSource(ClockSource* replacement) {
  g_source.store(replacement != nullptr ? replacement : &g_systemClock.clock);
  while (g_callsInReplacedClock.load() != 0) {
    std::this_thread::yield();
  }
}

DWORD GetTickCount() { return static_cast<DWORD>(WithSource([](ClockSource& c) { return c.MonotonicNanoseconds(); }) / 1'000'000); }

DWORD GetCoarseTickCount() { return static_cast<DWORD>(WithSource([](ClockSource& c) { return c.CoarseMonotonicNanoseconds(); }) / 1'000'000); }

DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = WithSource([](ClockSource& c) { return c.MonotonicNanoseconds(); }) / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 10'000'000;
  return TRUE;
}

void GetLocalTime(SYSTEMTIME* time) { *time = WithSource([](ClockSource& c) { return c.LocalTime(); }); }

SYSTEMTIME SystemTimeFromCalendar(const std::tm& time, WORD milliseconds) {
  SYSTEMTIME result{};
  result.wYear = static_cast<WORD>(time.tm_year + 1900);
  result.wMonth = static_cast<WORD>(time.tm_mon + 1);
  result.wDayOfWeek = static_cast<WORD>(time.tm_wday);
  result.wDay = static_cast<WORD>(time.tm_mday);
  result.wHour = static_cast<WORD>(time.tm_hour);
  result.wMinute = static_cast<WORD>(time.tm_min);
  result.wSecond = static_cast<WORD>(time.tm_sec);
  result.wMilliseconds = milliseconds;
  return result;
}

void Sleep(DWORD milliseconds) {
  WithSource([milliseconds](ClockSource& c) { c.Sleep(milliseconds); });
}

}  // namespace win32
