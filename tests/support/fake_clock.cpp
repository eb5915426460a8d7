/*
 * Stands in as the platform's clock source from construction to destruction.
 */
#include "tests/support/fake_clock.h"

namespace test_support {

FakeClock::FakeClock(std::int64_t startMilliseconds, win32::SYSTEMTIME localTime)
    : nanoseconds_(startMilliseconds * 1'000'000), localTime_(localTime) {
  win32::SetClockSource(this);
}

FakeClock::~FakeClock() { win32::SetClockSource(nullptr); }

// Moves the monotonic time only; the local time stays as set.
void FakeClock::Sleep(win32::DWORD milliseconds) {
  slept_ += milliseconds;
  AdvanceMilliseconds(milliseconds);
}

}  // namespace test_support
