/*
 * Checks the clock readings and the conversions between counter ticks and time. A fake clock
 * supplies exact times for the readings, and 128-bit arithmetic supplies the expected conversions.
 * One test takes the timer library away to fix what the readings return without it.
 */
#include "library/core/system/RzClock.h"

#include <gtest/gtest.h>

#include "library/core/winapi/RzWinApi.h"
#include "tests/library/core/winapi/binding_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

using namespace RuZiv;
using U128 = unsigned __int128;

class ClockTest : public core_test::BindingTest {};

TEST_F(ClockTest, ReadsThePlatformClock) {
  // 2^31 + 1500 ms: the millisecond reading keeps the low 31 bits and so never turns negative
  // here, while the microsecond reading keeps the full value.
  test_support::FakeClock clock(0x80000000ll + 1500);
  EXPECT_EQ(Clock_GetMilliseconds(), 1500);  // 31 bits
  EXPECT_EQ(Clock_GetMicroseconds(), (0x80000000ull + 1500) * 1000);
  clock.AdvanceNanoseconds(2500);
  // 2500 ns are 2 whole microseconds, the rest being cut, but 25 ticks of 100 ns.
  EXPECT_EQ(Clock_GetMicroseconds(), (0x80000000ull + 1500) * 1000 + 2);
  EXPECT_EQ(Clock_GetRawCount(), (0x80000000ull + 1500) * 10000 + 25);
}

TEST_F(ClockTest, WithoutTheTimerDll) {
  win32::RemoveModule("winmm.dll");
  // Removing the module takes effect for the clock once the functions are bound again.
  Rebind();
  EXPECT_EQ(Clock_GetMilliseconds(), -1);
  EXPECT_EQ(Clock_GetMicroseconds(), ~0ull);
  EXPECT_EQ(Clock_GetRawCount(), 0u);
}

// The counter runs at 10 MHz here; large counts go through the 128-bit path.
TEST_F(ClockTest, ConversionsAreExactForLargeCounts) {
  constexpr std::uint64_t kFrequency = 10'000'000;
  for (std::uint64_t count :
       {0ull, 9'999'999ull, 1ull << 32, (1ull << 40) - 1, 1ull << 40, 0xFFFFFFFFFFFFFFFFull}) {
    // The product is formed in 128 bits; a quotient wider than 64 bits is cut to its low 64, as
    // with the largest count in nanoseconds.
    EXPECT_EQ(Clock_CountToMicroseconds(count),
              static_cast<std::uint64_t>(U128(count) * 1'000'000 / kFrequency));
    EXPECT_EQ(Clock_CountToNanoseconds(count),
              static_cast<std::uint64_t>(U128(count) * 1'000'000'000 / kFrequency));
  }
  for (std::uint64_t ms : {0ull, 1ull, 1ull << 40, 1ull << 50, 0xFFFFFFFFFFFFFFFFull}) {
    EXPECT_EQ(Clock_MillisecondsToCount(ms), static_cast<std::uint64_t>(U128(ms) * kFrequency / 1000));
  }
}

}  // namespace
