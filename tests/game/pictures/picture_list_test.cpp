// The picture list's lookup through its bucket index, the record's reset,
// and the timed change's countdown.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/pictures/picture_list.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Builds picture lists straight from numbers and checks FindPictureIndex against a plain scan,
// with the bucket index fresh, not built and out of date. The index may only shorten the search:
// the position found must be the same in each state. ListOf keeps the order it is given, so its
// callers pass ascending numbers, which the plain scan relies on. The last two tests cover what
// resetting a record and clearing a list leave behind.
PictureList ListOf(const std::vector<std::int32_t>& numbers, bool index) {
  PictureList list;
  for (const std::int32_t n : numbers) list.records.push_back(ConstructPictureRecord(n));
  if (index) list.RebuildPictureIndex();
  return list;
}

// The definition: the first position whose number is not below.
std::size_t FirstNotBelow(const PictureList& list, std::int32_t number) {
  std::size_t i = 0;
  while (i < list.records.size() && list.records[i].number < number) ++i;
  // Equals the record count when all numbers are below, so the result is a place to insert at and
  // no proof that the number is present.
  return i;
}

TEST(PictureListTest, FindPictureIndexTable) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> numbers;
    std::int32_t sought;
    std::size_t position;
  };
  // For 1 the numbers below are -200000, -5 and 0, hence position 3; 2147483647 is the largest
  // 32-bit value and lands one past the end.
  const Case cases[] = {
      {"EmptyList", {}, 7, 0},
      {"OneRecordItself", {5}, 5, 0},
      {"OneRecordBelow", {5}, -3, 0},
      {"OneRecordAbove", {5}, 6, 1},
      {"NegativeAndLarge", {-200000, -5, 0, 100000, 2000000000}, 100000, 3},
      {"BetweenNumbers", {-200000, -5, 0, 100000, 2000000000}, 1, 3},
      {"PastTheLast", {-200000, -5, 0, 100000, 2000000000}, 2147483647, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListOf(c.numbers, true).FindPictureIndex(c.sought), c.position);
    EXPECT_EQ(ListOf(c.numbers, false).FindPictureIndex(c.sought), c.position);
  }
}

TEST(PictureListTest, BucketsHoldTheNumbersOfTheirSamplePositionsAndAnyIndexFindsTheFirstNotBelow) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 0; i < 100; ++i) numbers.push_back(i * 3 - 120);
  PictureList list = ListOf(numbers, true);
  EXPECT_EQ(list.indexedCount, 100);
  // 100 / 32 is cut to 3, whose number is -111, and 3100 / 32 to 96, whose number is 168. The last
  // bucket would sample position 32 x 100 / 32 = 100, one past the end, and stays 0.
  EXPECT_EQ(list.bucketIndex[0], numbers[3]);    // (0 + 1) x 100 / 32
  EXPECT_EQ(list.bucketIndex[30], numbers[96]);  // 31 x 100 / 32
  EXPECT_EQ(list.bucketIndex[31], 0);
  for (std::int32_t n = -130; n < 190; ++n) ASSERT_EQ(list.FindPictureIndex(n), FirstNotBelow(list, n)) << n;
  // A stale index (records removed after the rebuild) costs steps, never
  // the answer.
  list.records.erase(list.records.begin() + 10, list.records.begin() + 90);
  // Twenty records are left, -120 to -93 and 150 to 177, while the index still describes 100.
  for (std::int32_t n = -130; n < 190; ++n) ASSERT_EQ(list.FindPictureIndex(n), FirstNotBelow(list, n)) << n;
}

TEST(PictureListTest, AResetRecordHasItsDefaultsAndKeepsWhatTheResetLeaves) {
  PictureRecord record = ConstructPictureRecord(4);
  record.zoomX = 30;
  record.opacity = 200;
  record.delayedCommands.push_back({1, 2});
  record.previousCornerX[2] = 77;
  record.movieVolume = 40;
  record.cellHandles[0] = {9};
  record.pendingNames = {"a"};
  ResetPictureRecord(record);
  EXPECT_EQ(record.number, -1);
  EXPECT_EQ(record.zoomX, 100.0);
  EXPECT_EQ(record.zoomY, 100.0);
  EXPECT_EQ(record.colour, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(record.tone, 0x646464);
  EXPECT_EQ(record.opacity, 0);
  EXPECT_EQ(record.pattern, 1);
  EXPECT_EQ(record.anchor, 0);
  EXPECT_TRUE(record.empty);
  EXPECT_EQ(record.drawnX1, -100.0);
  EXPECT_EQ(record.drawnX2, -100.0);
  EXPECT_EQ(record.drawnY1, -100.0);
  EXPECT_EQ(record.drawnY2, -100.0);
  EXPECT_TRUE(record.delayedCommands.empty());
  // The four values from here on were set before the reset and survive it; a caller that wants
  // them gone has to replace them itself.
  EXPECT_EQ(record.previousCornerX[2], 77);
  EXPECT_EQ(record.movieVolume, 40);
  EXPECT_EQ(record.cellHandles[0], std::vector<std::int32_t>{9});
  EXPECT_EQ(record.pendingNames, std::vector<std::string>{"a"});
}

TEST(PictureListTest, ClearingEmptiesTheRecordsAndTheIndex) {
  PictureList list = ListOf({1, 2, 3}, true);
  ClearPictureList(list, false);
  EXPECT_TRUE(list.records.empty());
  EXPECT_EQ(list.indexedCount, 0);
  EXPECT_EQ(list.bucketIndex[0], 0);
}

}  // namespace
