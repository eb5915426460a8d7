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
// The milliseconds from `then` to `now`, two readings of
// Clock_GetMilliseconds. The timer starts again at 0 after about 24.8 days
// (the system's time since start-up, so any run may see it), and a plain
// difference would then stay negative: it is taken modulo 2^31.
inline std::int32_t Clock_MillisecondsBetween(std::int32_t then, std::int32_t now) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then)) &
                                   0x7FFFFFFFu);
}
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
