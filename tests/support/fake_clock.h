#pragma once
// A clock that moves only when the test moves it. While one exists, every
// time function of the platform layer reads it, and Sleep advances it
// instead of waiting.

#include <atomic>
#include <cstdint>

#include "platform/win32/system/clock.h"

namespace test_support {

class FakeClock : public win32::ClockSource {
 public:
  // Starts at `startMilliseconds` on the monotonic clock and at the given
  // local time, and takes over the platform clock.
  explicit FakeClock(std::int64_t startMilliseconds = 1000,
                     win32::SYSTEMTIME localTime = {2024, 1, 1, 1, 12, 0, 0, 0});
  ~FakeClock() override;

  void AdvanceMilliseconds(std::int64_t milliseconds) { AdvanceNanoseconds(milliseconds * 1'000'000); }
  void AdvanceNanoseconds(std::int64_t nanoseconds) { nanoseconds_ += nanoseconds; }
  void SetLocalTime(const win32::SYSTEMTIME& time) { localTime_ = time; }
  // The total time that Sleep was asked to wait.
  std::int64_t SleptMilliseconds() const { return slept_; }

  std::int64_t MonotonicNanoseconds() override { return nanoseconds_; }
  win32::SYSTEMTIME LocalTime() override { return localTime_; }
  void Sleep(win32::DWORD milliseconds) override;

 private:
  std::atomic<std::int64_t> nanoseconds_;
  std::atomic<std::int64_t> slept_{0};
  win32::SYSTEMTIME localTime_;
};

}  // namespace test_support
