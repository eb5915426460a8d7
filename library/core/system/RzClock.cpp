/*
 * Reads time from the high-resolution counter, or from the millisecond timer when no counter
 * frequency is held, and converts raw counts to and from time units. Two atomics shared by the
 * functions hold that choice: a set-up flag and the ticks per second, where 0 selects the
 * millisecond timer. Whatever needs the frequency runs the set-up first if the flag is still
 * clear. A count carries no unit of its own, so it must be converted under the same choice of
 * timer it was read with.
 */
#include "library/core/system/RzClock.h"

#include <atomic>
#include <limits>

#include "library/core/numeric/RzWideMath.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {
namespace {

// Stored last with release and read with acquire, so a thread that sees true also sees the
// frequency stored before it. That is why g_frequency itself can use relaxed order.
std::atomic<bool> g_setUp{false};
std::atomic<std::uint64_t> g_frequency{0};

// The ticks of one second of raw count.
std::uint64_t RawFrequency() {
  if (!g_setUp.load(std::memory_order_acquire)) Clock_Setup();
  std::uint64_t frequency = g_frequency.load(std::memory_order_relaxed);
  // The millisecond timer makes 1000 ticks a second. This also keeps 0 from reaching the
  // conversions as a divisor.
  return frequency != 0 ? frequency : 1000;
}

// value x multiplier / divisor, exact, through the 128-bit product.
std::uint64_t MulDiv(std::uint64_t value, std::uint64_t multiplier, std::uint64_t divisor) {
  // The wide routines take 32-bit words, lowest first.
  const std::uint32_t a[2] = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  const std::uint32_t b[2] = {static_cast<std::uint32_t>(multiplier),
                              static_cast<std::uint32_t>(multiplier >> 32)};
  const std::uint32_t d[2] = {static_cast<std::uint32_t>(divisor), static_cast<std::uint32_t>(divisor >> 32)};
  std::uint32_t product[4];
  std::uint32_t quotient[2];
  Math_Mul64To128(a, b, product);
  Math_Div128By64(product, d, quotient);
  return (std::uint64_t{quotient[1]} << 32) | quotient[0];
}

}  // namespace

void Clock_Setup() {
  WinApi_EnsureBound();
  win32::LARGE_INTEGER frequency{};
  std::uint64_t value = 0;
  // If the function is absent or fails, value stays 0, which selects the millisecond timer.
  if (g_WinApi.QueryPerformanceFrequency != nullptr && g_WinApi.QueryPerformanceFrequency(&frequency) != 0) {
    value = static_cast<std::uint64_t>(frequency.QuadPart);
  }
  g_frequency.store(value, std::memory_order_relaxed);
  g_setUp.store(true, std::memory_order_release);
}

void Clock_UseMillisecondTimer() {
  g_frequency.store(0, std::memory_order_relaxed);
  g_setUp.store(true, std::memory_order_release);
}

int Clock_IsCounterInUse() {
  if (!g_setUp.load(std::memory_order_acquire)) Clock_Setup();
  return g_frequency.load(std::memory_order_relaxed) != 0 ? 1 : 0;
}

std::int32_t Clock_GetMilliseconds() {
  WinApi_EnsureBound();
  if (g_WinApi.timeGetTime == nullptr) return -1;
  // Clearing the top bit keeps every reading non-negative, so -1 can only mean that the timer is
  // not bound.
  return static_cast<std::int32_t>(g_WinApi.timeGetTime() & 0x7FFFFFFFu);
}

std::uint64_t Clock_GetMicroseconds() {
  WinApi_EnsureBound();
  if (g_WinApi.timeGetTime == nullptr) return std::numeric_limits<std::uint64_t>::max();
  return Clock_CountToMicroseconds(Clock_GetRawCount());
}

std::uint64_t Clock_GetRawCount() {
  WinApi_EnsureBound();
  if (g_WinApi.timeGetTime == nullptr) return 0;
  // Called only for its effect: it runs the set-up if needed, so the frequency tested below is
  // valid.
  RawFrequency();
  win32::LARGE_INTEGER count{};
  if (g_frequency.load(std::memory_order_relaxed) != 0 && g_WinApi.QueryPerformanceCounter(&count) != 0) {
    return static_cast<std::uint64_t>(count.QuadPart);
  }
  return g_WinApi.timeGetTime();
}

std::uint64_t Clock_CountToMicroseconds(std::uint64_t count) {
  const std::uint64_t frequency = RawFrequency();
  // Below 2^40 the product stays under 2^60, as 1,000,000 is less than 2^20, so plain 64-bit
  // arithmetic is exact. At 10,000,000 ticks a second, 25,000,000 ticks give 2,500,000
  // microseconds.
  if (count < (std::uint64_t{1} << 40)) return count * 1'000'000 / frequency;
  return MulDiv(count, 1'000'000, frequency);
}

std::uint64_t Clock_CountToNanoseconds(std::uint64_t count) {
  const std::uint64_t frequency = RawFrequency();
  // The bound is lower than for microseconds because the factor is larger: 2^32 x 10^9 is still
  // under 2^62.
  if (count < (std::uint64_t{1} << 32)) return count * 1'000'000'000 / frequency;
  return MulDiv(count, 1'000'000'000, frequency);
}

std::uint64_t Clock_MillisecondsToCount(std::uint64_t milliseconds) {
  const std::uint64_t frequency = RawFrequency();
  // Here the multiplier is the frequency, which varies, so the overflow limit is worked out by
  // division instead of being a fixed power of two.
  if (milliseconds <= std::numeric_limits<std::uint64_t>::max() / frequency)
    return milliseconds * frequency / 1000;
  return MulDiv(milliseconds, frequency, 1000);
}

}  // namespace RuZiv
