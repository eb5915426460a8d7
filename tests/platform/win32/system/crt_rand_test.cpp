/*
 * Checks that win32::rand repeats the Windows run-time sequence, keeps its state per thread and
 * stays within CRT_RAND_MAX.
 */
#include "platform/win32/system/crt_rand.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CrtRand, MatchesTheWindowsRunTimeSequence) {
  win32::srand(1);
  EXPECT_EQ(win32::rand(), 41);
  EXPECT_EQ(win32::rand(), 18467);
  EXPECT_EQ(win32::rand(), 6334);
  EXPECT_EQ(win32::rand(), 26500);
}

TEST(CrtRand, EachThreadStartsAtSeedOneAndKeepsItsOwnState) {
  win32::srand(12345);
  win32::rand();
  int first = -1;
  std::thread other([&] { first = win32::rand(); });
  other.join();
  // 41 is the first value for seed 1, so the 12345 seeded above never reached this thread.
  EXPECT_EQ(first, 41);
}

TEST(CrtRand, ResultsStayWithinRandMax) {
  win32::srand(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    int value = win32::rand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, win32::CRT_RAND_MAX);
  }
}

}  // namespace
