/*
 * Checks ScrambleData, which XORs a range of a buffer with key bytes from up to three seeded
 * streams and can store or compare a sum of the plain bytes. Most tests scramble a buffer of
 * zeros, since zero XOR key leaves the key itself in view to compare with the two key lists below.
 * The other tests pin down the check modes, the limits of the range and the separation from the
 * win32 random generator.
 */
#include "game/data/files/scramble.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/win32/system/crt_rand.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The key bytes of the run time's generator for two seeds.
const Bytes kKeysOfSeed1 = {0, 4, 1, 6, 4, 3, 2, 7, 6, 5};
const Bytes kKeysOfSeed0 = {0, 1, 5, 0, 2, 2, 2, 7, 2, 7};

// Works on its own copy, so the caller's bytes stay as they were for the comparison. The range
// covers the whole buffer.
Bytes Scrambled(Bytes bytes, std::vector<std::uint8_t> seeds) {
  ScrambleData("x.dat", bytes, 0, static_cast<std::int32_t>(bytes.size()), seeds, kScrambleNoCheck, {});
  return bytes;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

TEST(ScrambleDataTest, OneStreamXorsEveryByteWithTheKeyBytesOfItsSeed) {
  EXPECT_EQ(Scrambled(Bytes(10, 0), {1}), kKeysOfSeed1);
}

TEST(ScrambleDataTest, ASeedOfZeroStillDrivesAStreamBesideANonZeroOne) {
  // Stream 1 seeded with 0 on every byte, stream 2 seeded with 1 on every
  // second byte.
  Bytes expected = kKeysOfSeed0;
  // Stream 2 draws a key only for the bytes it touches, hence i / 2. Byte 2 becomes 5 ^ 4 = 1.
  for (std::size_t i = 0; i < expected.size(); i += 2) expected[i] ^= kKeysOfSeed1[i / 2];
  EXPECT_EQ(Scrambled(Bytes(10, 0), {0, 1}), expected);
}

TEST(ScrambleDataTest, StreamsTwoAndThreeTakeEverySecondAndEveryFifthByte) {
  // Seeds (5, 0, 0): all three streams run, the last two seeded with 0.
  const Bytes stream1 = Scrambled(Bytes(12, 0), {5});
  // Twelve bytes reach byte 10, the first after byte 0 that both later streams touch. It takes
  // keys 5 and 2 of seed 0, so 2 ^ 5 = 7 is XORed onto stream 1.
  Bytes expected = stream1;
  for (std::size_t i = 0; i < 12; i += 2) expected[i] ^= kKeysOfSeed0[i / 2];
  for (std::size_t i = 0; i < 12; i += 5) expected[i] ^= kKeysOfSeed0[i / 5];
  EXPECT_EQ(Scrambled(Bytes(12, 0), {5, 0, 0}), expected);
}

TEST(ScrambleDataTest, ScramblingTwiceRestoresAndOnlyTheThreeLowBitsChange) {
  const Bytes plain = RandomBytes(4000, 7);
  const std::vector<std::vector<std::uint8_t>> seedSets = {
      {1, 2, 3}, {255, 0, 0}, {0, 0, 9}, {17}, {200, 100}};
  for (const auto& seeds : seedSets) {
    SCOPED_TRACE(testing::PrintToString(seeds));
    const Bytes scrambled = Scrambled(plain, seeds);
    EXPECT_NE(scrambled, plain);
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ((scrambled[i] ^ plain[i]) & ~7, 0) << "byte " << i;
    EXPECT_EQ(Scrambled(scrambled, seeds), plain);
  }
}

TEST(ScrambleDataTest, TheRangeStartsTheStreamsAndBytesOutsideItStay) {
  Bytes bytes(20, 0);
  // The end is exclusive: the ten keys land on bytes 5 to 14, the first key on byte 5.
  ScrambleData("x.dat", bytes, 5, 15, std::array<std::uint8_t, 1>{1}, kScrambleNoCheck, {});
  Bytes expected(20, 0);
  std::copy(kKeysOfSeed1.begin(), kKeysOfSeed1.end(), expected.begin() + 5);
  EXPECT_EQ(bytes, expected);
}

TEST(ScrambleDataTest, StoringTheCheckTakesTheSumOfThePlainBytes) {
  Bytes bytes = {200, 100, 7, 1, 0, 3};  // 311 = 55 mod 256
  std::array<std::uint8_t, 3> checks = {0, 9, 9};
  ScrambleData("x.dat", bytes, 0, 6, std::array<std::uint8_t, 3>{4, 5, 6}, kScrambleStoreCheck, checks);
  EXPECT_EQ(checks, (std::array<std::uint8_t, 3>{55, 9, 9}));

  // Restoring with the same seeds and comparing in one call: the sum is
  // taken after the streams, so it matches and the call returns.
  ScrambleData("x.dat", bytes, 0, 6, std::array<std::uint8_t, 3>{4, 5, 6}, kScrambleCompareCheck, checks);
  EXPECT_EQ(bytes, (Bytes{200, 100, 7, 1, 0, 3}));
}

// With all three seeds 0 the call does nothing at all, whereas a 0 beside a nonzero seed still
// runs its stream.
TEST(ScrambleDataTest, ThreeZeroSeedsChangeStoreAndCompareNothing) {
  Bytes bytes = {1, 2, 3};
  std::array<std::uint8_t, 3> checks = {99, 0, 0};
  const std::array<std::uint8_t, 3> zeroSeeds = {0, 0, 0};
  ScrambleData("x.dat", bytes, 0, 3, zeroSeeds, kScrambleStoreCheck, checks);
  ScrambleData("x.dat", bytes, 0, 3, zeroSeeds, kScrambleCompareCheck, checks);  // 6 != 99, yet no failure
  EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
  EXPECT_EQ(checks[0], 99);
}

TEST(ScrambleDataTest, AnEmptyRangeChangesNothingAndSumsToZero) {
  Bytes bytes = {1, 2, 3};
  std::array<std::uint8_t, 3> checks = {0, 0, 0};
  // The sum of no bytes is 0, which equals checks[0], so the comparison passes.
  ScrambleData("x.dat", bytes, 2, 2, std::array<std::uint8_t, 1>{1}, kScrambleCompareCheck, checks);
  EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
}

TEST(ScrambleDataTest, LeavesTheRunTimesOwnRandomSequenceAlone) {
  win32::srand(4321);
  const int first = win32::rand();
  const int second = win32::rand();
  win32::srand(4321);
  // Leaves the generator in mid-sequence, so that a reseed or an extra draw inside ScrambleData
  // would show in the last check.
  EXPECT_EQ(win32::rand(), first);
  Bytes bytes(64, 0);
  std::array<std::uint8_t, 3> checks{};
  ScrambleData("x.dat", bytes, 0, 64, std::array<std::uint8_t, 3>{1, 2, 3}, kScrambleStoreCheck, checks);
  EXPECT_EQ(win32::rand(), second);
}

TEST(ScrambleDataTest, ARangeBeyondTheBufferIsCutToIt) {
  Bytes bytes(4, 0);
  // The start is cut to 0 before the keys are drawn. Had bytes -3 to -1 used up keys, byte 0 would
  // hold 6.
  ScrambleData("x.dat", bytes, -3, 100, std::array<std::uint8_t, 1>{1}, kScrambleNoCheck, {});
  EXPECT_EQ(bytes, (Bytes{0, 4, 1, 6}));
  // A start behind the end counts as empty.
  ScrambleData("x.dat", bytes, 3, 1, std::array<std::uint8_t, 1>{1}, kScrambleNoCheck, {});
  EXPECT_EQ(bytes, (Bytes{0, 4, 1, 6}));
}

}  // namespace
