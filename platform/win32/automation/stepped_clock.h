#pragma once
// The platform clock of a scripted run (automation_plan.h): time moves only
// with the program's main thread, so every run sees the same times.
//
// - Each game frame lasts at least one frame time: when a frame is
//   presented, the clock moves on to the previous frame's time plus the
//   frame time if it is not there yet.
// - Sleep on the main thread moves the clock by the time asked (and sleeps
//   that long for real, so other threads get on as they would); on other
//   threads it sleeps for real and moves nothing.
// - Each reading on the main thread moves the clock by a microsecond, so a
//   loop that waits by reading the clock ends.
// - The local time starts at 2026-01-01 12:00:00 and moves with the clock.

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/win32/system/clock.h"

namespace win32::automation {

class SteppedClock : public ClockSource {
 public:
  // `mainThread` is the thread whose readings and sleeps move the clock.
  // Without `sleepForReal` Sleep only moves the clock (for tests).
  SteppedClock(std::int64_t frameNanoseconds, std::thread::id mainThread, bool sleepForReal = true);

  std::int64_t MonotonicNanoseconds() override;
  std::int64_t CoarseMonotonicNanoseconds() override;
  SYSTEMTIME LocalTime() override;
  void Sleep(DWORD milliseconds) override;

  // A frame was presented.
  void FramePresented();

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  const std::int64_t frameNanoseconds_;
  const std::thread::id mainThread_;
  const bool sleepForReal_;
  std::atomic<std::int64_t> now_;
  std::int64_t lastFrame_;
};

}  // namespace win32::automation
