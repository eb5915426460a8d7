#include "game/shell/state/game_random.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace {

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

}  // namespace
