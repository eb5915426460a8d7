#include "game/shell/state/game_random.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace {

// The generator's steps written out plainly: one multiply-and-reduce in 64
// bits, repeated while the result is above two billion.
std::uint32_t ReferenceDraw(std::uint32_t state) {
  std::uint64_t next = state;
  do {
    next = next * 16807 % 2147483647;
  } while (next > 2000000000);
  return static_cast<std::uint32_t>(next);
}

TEST(GameRandom, SeededWithOneDrawsTheLehmerSequence) {
  GameRandom(kGameRandomSet, 1);
  EXPECT_EQ(GameRandom(kGameRandomDraw), 16807u);
  EXPECT_EQ(GameRandom(kGameRandomDraw), 282475249u);
  EXPECT_EQ(GameRandom(kGameRandomDraw), 1622650073u);
  EXPECT_EQ(GameRandom(kGameRandomDraw), 984943658u);
  EXPECT_EQ(GameRandom(kGameRandomDraw), 1144108930u);
  EXPECT_EQ(GameRandom(kGameRandomRead), 1144108930u);
}

TEST(GameRandom, FirstUseSeedsFromTheTickCountOnce) {
  test_support::FakeClock clock(5000);
  GameRandomGenerator random;
  EXPECT_EQ(random.Apply(kGameRandomRead), 5000u);
  clock.AdvanceMilliseconds(70);
  EXPECT_EQ(random.Apply(kGameRandomRead), 5000u);
  EXPECT_EQ(random.Apply(kGameRandomDraw), 5000u * 16807u);
}

TEST(GameRandom, UnknownModesOnlyRead) {
  test_support::FakeClock clock;
  GameRandomGenerator random;
  random.Apply(kGameRandomSet, 123);
  EXPECT_EQ(random.Apply(7, 99), 123u);
  EXPECT_EQ(random.Apply(-1, 99), 123u);
}

TEST(GameRandom, AStateOfZeroIsReseededFromTheTickCount) {
  test_support::FakeClock clock(1000);
  GameRandomGenerator random;
  random.Apply(kGameRandomRead);
  clock.AdvanceMilliseconds(234);
  EXPECT_EQ(random.Apply(kGameRandomSet, 0), 1234u);

  // A multiple of the modulus draws 0, which is replaced at once.
  random.Apply(kGameRandomSet, 2147483647u);
  clock.AdvanceMilliseconds(1);
  EXPECT_EQ(random.Apply(kGameRandomDraw), 1235u);
  random.Apply(kGameRandomSet, 2u * 2147483647u);
  EXPECT_EQ(random.Apply(kGameRandomDraw), 1235u);
}

TEST(GameRandom, DrawsAboveTwoBillionAreSteppedAgain) {
  test_support::FakeClock clock;
  GameRandomGenerator random;
  // 285564257 x 16807 mod (2^31 - 1) is 2,000,000,001: one past the largest draw.
  random.Apply(kGameRandomSet, 285564257u);
  EXPECT_EQ(random.Apply(kGameRandomDraw), 1585973963u);

  random.Apply(kGameRandomSet, 1);
  for (int i = 0; i < 100000; ++i) ASSERT_LE(random.Apply(kGameRandomDraw), 2000000000u);
}

TEST(GameRandom, StatesSetAnywhereInTheirRangeDrawAsThePlainSteps) {
  test_support::FakeClock clock;
  GameRandomGenerator random;
  // First draws worked out by hand: 2^31 and 2^32 - 1 exceed a multiple of the
  // modulus by 1, so they draw 16807; 2^31 - 2 is -1 modulo it, so it steps to
  // 2^31 - 1 - 16807 (above two billion) and on to 2^31 - 1 - 16807^2.
  const struct {
    std::uint32_t state;
    std::uint32_t firstDraw;
  } kHandWorked[] = {
      {0x80000000u, 16807u},
      {0xFFFFFFFFu, 16807u},
      {2147483646u, 2147483647u - 282475249u},
  };
  for (const auto& c : kHandWorked) {
    random.Apply(kGameRandomSet, c.state);
    EXPECT_EQ(random.Apply(kGameRandomDraw), c.firstDraw) << c.state;
  }

  // Long runs from states below and above the modulus follow the plain steps.
  for (const std::uint32_t start : {1u, 127773u, 2000000000u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    random.Apply(kGameRandomSet, start);
    std::uint32_t expected = start;
    for (int i = 0; i < 2000; ++i) {
      expected = ReferenceDraw(expected);
      ASSERT_EQ(random.Apply(kGameRandomDraw), expected) << "draw " << i;
    }
  }
}

}  // namespace
