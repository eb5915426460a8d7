#pragma once
// The layer's clocks: the millisecond timer, the high-resolution counter,
// and exact conversions between counter ticks and time.

#include <cstdint>

namespace RuZiv {

// Reads the counter frequency; the counter is in use when it is non-zero.
// Start-up calls it; the clocks call it themselves when it has not run.
void Clock_Setup();
// From now on the clocks run on the millisecond timer (the window start's
// timer test found it finer than the counter).
void Clock_UseMillisecondTimer();
// 1 while the high-resolution counter is in use.
int Clock_IsCounterInUse();

// The millisecond timer masked to 31 bits; -1 when the timer cannot be bound.
std::int32_t Clock_GetMilliseconds();
// Microseconds from the counter (or the millisecond timer x 1000 without
// one); all ones when the timer cannot be bound.
std::uint64_t Clock_GetMicroseconds();
// The counter (or the millisecond timer without one); 0 when the timer
// cannot be bound.
std::uint64_t Clock_GetRawCount();

// Exact, truncating; without a counter a raw count is milliseconds.
std::uint64_t Clock_CountToMicroseconds(std::uint64_t count);
std::uint64_t Clock_CountToNanoseconds(std::uint64_t count);
std::uint64_t Clock_MillisecondsToCount(std::uint64_t milliseconds);

}  // namespace RuZiv
