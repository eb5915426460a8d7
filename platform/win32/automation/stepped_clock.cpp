/*
 * Keeps a simulated time as one atomic count of nanoseconds from which both the monotonic and the
 * local time are derived. Readings and sleeps push it on only when they come from the main thread;
 * coarse readings and the local time merely look. FramePresented fills up whatever the frame has
 * not used yet, and keeps its own plain mark of the last frame, so it must be called from one
 * thread at a time.
 */
#include "platform/win32/automation/stepped_clock.h"

#include <algorithm>
#include <ctime>

namespace win32::automation {

namespace {

constexpr std::int64_t kStart = 1'000'000'000;  // one second, as after a short start-up
constexpr std::int64_t kReadingStep = 1'000;
// 2026-01-01 12:00:00 UTC, taken as the local time.
constexpr std::time_t kLocalStart = 1'767'268'800;

}  // namespace

SteppedClock::SteppedClock(std::int64_t frameNanoseconds, std::thread::id mainThread, bool sleepForReal)
    : frameNanoseconds_(frameNanoseconds),
      mainThread_(mainThread),
      sleepForReal_(sleepForReal),
      now_(kStart),
      lastFrame_(kStart) {}

std::int64_t SteppedClock::MonotonicNanoseconds() {
  // fetch_add returns the value before the step, so the step is added again: the first reading
  // gives 1'000'001'000.
  if (OnMainThread()) return now_.fetch_add(kReadingStep, std::memory_order_relaxed) + kReadingStep;
  return now_.load(std::memory_order_relaxed);
}

std::int64_t SteppedClock::CoarseMonotonicNanoseconds() { return now_.load(std::memory_order_relaxed); }

SYSTEMTIME SteppedClock::LocalTime() {
  const std::int64_t elapsed = now_.load(std::memory_order_relaxed) - kStart;
  const std::time_t seconds = kLocalStart + static_cast<std::time_t>(elapsed / 1'000'000'000);
  std::tm local{};
  gmtime_r(&seconds, &local);
  return SystemTimeFromCalendar(local, static_cast<WORD>(elapsed / 1'000'000 % 1000));
}

void SteppedClock::Sleep(DWORD milliseconds) {
  if (OnMainThread())
    now_.fetch_add(static_cast<std::int64_t>(milliseconds) * 1'000'000, std::memory_order_relaxed);
  if (sleepForReal_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SteppedClock::FramePresented() {
  const std::int64_t due = lastFrame_ + frameNanoseconds_;
  std::int64_t now = now_.load(std::memory_order_relaxed);
  while (now < due && !now_.compare_exchange_weak(now, due, std::memory_order_relaxed)) {
  }
  // A frame that overran counts from its late end, so later frames do not hurry to catch up.
  lastFrame_ = std::max(now, due);
}

}  // namespace win32::automation
