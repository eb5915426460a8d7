/*
 * Feeds input states into a replay recorder and reads them back through the player, both working
 * on the global g_ReplayRecord. A record is two parallel lists, codes and values: a code up to 240
 * is the length of a run and its value the flag byte held for it, while 250 marks a seed and 251 a
 * seed to compare. Recording keeps the current run pending in runCount and currentFlags until a
 * change, the limit, a seed record or a flush writes it out. Playback counts the codes down in
 * place, so playing a record uses it up.
 */
#include "game/shell/state/replay_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/state/game_random.h"
#include "tests/game/support/report_recorder.h"

namespace {

using game_test_support::ReportRecorder;

// Keeps the replay globals and the game generator's state as they were.
class ReplayRecordTest : public ::testing::Test {
 protected:
  ~ReplayRecordTest() override {
    g_ReplayRecord = savedRecord_;
    g_ReplayPlaying = savedPlaying_;
    g_ReplayEnded = savedEnded_;
    GameRandom(kGameRandomSet, savedSeed_);
  }

  // A fresh record started from `seed`.
  static void StartRecord(std::uint32_t seed) {
    // The seed has to be set first: a new ReplayRecord opens with a 250 entry holding the
    // generator's seed at that moment.
    GameRandom(kGameRandomSet, seed);
    g_ReplayRecord = ReplayRecord();
  }
  static void RecordFlags(std::uint8_t flags) {
    const ReplayInput in = UnpackReplayFlags(flags);
    RecordReplayInput(in.up, in.down, in.left, in.right, in.buttons[0], in.buttons[1], in.buttons[2],
                      in.buttons[3]);
  }
  // The records as (code, value) pairs.
  static std::vector<std::pair<int, int>> Recorded() {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < g_ReplayRecord.codes.size(); ++i) {
      out.emplace_back(g_ReplayRecord.codes[i], g_ReplayRecord.values[i]);
    }
    return out;
  }
  static void SetRecords(const std::vector<std::pair<int, int>>& records) {
    g_ReplayRecord.codes.clear();
    g_ReplayRecord.values.clear();
    for (const auto& [code, value] : records) {
      g_ReplayRecord.codes.push_back(static_cast<std::uint8_t>(code));
      g_ReplayRecord.values.push_back(value);
    }
    g_ReplayRecord.readPosition = 0;
  }

  ReportRecorder recorder;

 private:
  ReplayRecord savedRecord_ = g_ReplayRecord;
  std::uint8_t savedPlaying_ = g_ReplayPlaying;
  std::uint8_t savedEnded_ = g_ReplayEnded;
  std::uint32_t savedSeed_ = GameRandom(kGameRandomRead);
};

using Records = std::vector<std::pair<int, int>>;

TEST_F(ReplayRecordTest, FiveHundredIdlePollsGiveTheSeedTwoFullRunsAndAPendingRunOfTwenty) {
  StartRecord(12345);
  for (int i = 0; i < 500; ++i) RecordReplayInput(false, false, false, false, false, false, false, false);
  // 500 polls are 240 + 240 + 20, and the last 20 are still pending, so they show in runCount and
  // not in the lists.
  EXPECT_EQ(Recorded(), (Records{{250, 12345}, {240, 0}, {240, 0}}));
  EXPECT_EQ(g_ReplayRecord.runCount, 20);
  EXPECT_EQ(g_ReplayRecord.currentFlags, 0);
  EXPECT_EQ(g_ReplayRecord.readPosition, 0);
  EXPECT_EQ(g_ReplayRecord.replayFrames, 0);
}

TEST_F(ReplayRecordTest, EachStateHasItsOwnBitOfTheFlagByte) {
  // up, down, left, right, then the decision, cancel, sub and fourth buttons.
  for (int state = 0; state < 8; ++state) {
    StartRecord(7);
    bool s[8] = {};
    s[state] = true;
    RecordReplayInput(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    FlushReplayRun();
    EXPECT_EQ(Recorded(), (Records{{250, 7}, {1, 1 << state}})) << "state " << state;
    EXPECT_EQ(g_ReplayRecord.runCount, 0);
  }
}

// A full run is written on its 240th poll, not on the next one, which is why 480 polls leave a
// count of 0 with the flags still 0x02. A change that finds a count of 0 writes nothing: after
// exactly 240 polls of 0x11, the release starts a run of 1 without adding an empty record.
TEST_F(ReplayRecordTest, RunsEndAtAChangeOrAtTwoHundredFortyAndNeverHaveLengthZero) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::uint8_t>> polls;  // (count, flags)
    Records expected;
    int pendingCount;
    int pendingFlags;
  };
  const Case cases[] = {
      {"held exactly 240 then released", {{240, 0x11}, {1, 0}}, {{250, 9}, {240, 0x11}}, 1, 0x00},
      {"held 241", {{241, 0x02}}, {{250, 9}, {240, 0x02}}, 1, 0x02},
      {"held 480", {{480, 0x02}}, {{250, 9}, {240, 0x02}, {240, 0x02}}, 0, 0x02},
      {"short runs", {{3, 0x01}, {2, 0x80}, {1, 0x01}}, {{250, 9}, {3, 0x01}, {2, 0x80}}, 1, 0x01},
  };
  for (const Case& c : cases) {
    StartRecord(9);
    for (const auto& [count, flags] : c.polls) {
      for (int i = 0; i < count; ++i) RecordFlags(flags);
    }
    EXPECT_EQ(Recorded(), c.expected) << c.name;
    EXPECT_EQ(g_ReplayRecord.runCount, c.pendingCount) << c.name;
    EXPECT_EQ(g_ReplayRecord.currentFlags, c.pendingFlags) << c.name;
  }
}

TEST_F(ReplayRecordTest, SeedRecordsFlushThePendingRunFirst) {
  StartRecord(5);
  RecordFlags(0x04);
  RecordFlags(0x04);
  // The two pending polls go out before the seed, which keeps the seed at its place between polls.
  // The second seed finds nothing pending and adds no empty run.
  RecordReplaySeed(77);
  RecordReplayCompareSeed(88);
  EXPECT_EQ(Recorded(), (Records{{250, 5}, {2, 0x04}, {250, 77}, {251, 88}}));
  EXPECT_EQ(g_ReplayRecord.runCount, 0);
  EXPECT_EQ(g_ReplayRecord.currentFlags, 0);
}

TEST_F(ReplayRecordTest, ARunOfThreeYieldsItsFlagsOnThreePollsAndIsConsumed) {
  SetRecords({{250, 1}, {3, 0x21}, {1, 0x00}, {2, 0x48}});
  std::vector<int> played;
  for (int i = 0; i < 6; ++i) played.push_back(PackReplayFlags(PlayReplayInput()));
  EXPECT_EQ(played, (std::vector<int>{0x21, 0x21, 0x21, 0x00, 0x48, 0x48}));
  // Each poll takes 1 off the code of the run being played, so the three runs end at 0, while the
  // seed entry is passed over without costing a poll. Using up the last run does not end the
  // replay; only a further poll does.
  EXPECT_EQ(g_ReplayRecord.codes, (std::vector<std::uint8_t>{250, 0, 0, 0}));
  EXPECT_EQ(g_ReplayRecord.replayFrames, 6);
  EXPECT_EQ(g_ReplayEnded, 0);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(ReplayRecordTest, TheEndOfTheRecordIsReportedAndSetsTheEndFlagWithEveryStateOff) {
  SetRecords({{250, 1}, {1, 0xFF}});
  g_ReplayPlaying = 1;
  EXPECT_EQ(PackReplayFlags(PlayReplayInput()), 0xFF);
  EXPECT_EQ(g_ReplayEnded, 0);
  EXPECT_EQ(PackReplayFlags(PlayReplayInput()), 0);
  EXPECT_EQ(g_ReplayEnded, 1);
  EXPECT_EQ(recorder.reports(), (std::vector<std::string>{"リプレイデータが終了しました||"}));
  EXPECT_EQ(g_ReplayRecord.replayFrames, 2);
}

TEST_F(ReplayRecordTest, ComparisonSeedsFromIndexTenOnAreCheckedAndAMismatchIsReportedWithoutStopping) {
  GameRandom(kGameRandomSet, 4242);
  // The first poll below passes the seed, the eight empty runs and the comparisons before it
  // reaches the run of 2. The report's current value is 4242, so passing the 250 entry does not
  // put its seed 1 into the generator.
  Records records{{250, 1}};
  while (records.size() < 9) records.emplace_back(0, 0);  // runs already played out
  records.emplace_back(251, 1);                           // index 9: not compared
  records.emplace_back(251, 4242);                        // index 10: matches
  records.emplace_back(251, 99);                          // index 11: differs
  records.emplace_back(2, 0x08);
  SetRecords(records);
  EXPECT_EQ(PackReplayFlags(PlayReplayInput()), 0x08);
  EXPECT_EQ(recorder.reports(), (std::vector<std::string>{"乱数シードが違います 保存=99 現在=4242||"}));
  EXPECT_EQ(PackReplayFlags(PlayReplayInput()), 0x08);
  EXPECT_EQ(g_ReplayEnded, 0);
}

TEST_F(ReplayRecordTest, ARecordedRunPlaysBackTheSameStatesPollByPoll) {
  StartRecord(31337);
  // Long idle stretches, holds across the 240 limit and single-poll taps.
  std::vector<std::uint8_t> polls;
  std::uint32_t lcg = 1;
  while (polls.size() < 3000) {
    lcg = lcg * 1103515245u + 12345u;
    // Six of the sixteen values of the top four bits give idle input, and lengths run from 1 to
    // 300, so a hold can exceed the limit of 240. The fixed start value makes the sequence the
    // same on every run.
    const std::uint8_t flags = (lcg >> 28) < 6 ? 0 : static_cast<std::uint8_t>(lcg >> 16);
    const int length = 1 + static_cast<int>((lcg >> 8) % 300);
    for (int i = 0; i < length; ++i) polls.push_back(flags);
  }
  for (const std::uint8_t flags : polls) RecordFlags(flags);
  // Without this the last run would stay pending and be lacking in the playback.
  FlushReplayRun();

  g_ReplayPlaying = 1;
  // This seed differs from the recorded 31337, so the check shows that the title entry took the
  // seed from the record. That needs g_ReplayPlaying set first; otherwise the title entry starts a
  // new record.
  GameRandom(kGameRandomSet, 1);
  StartReplayAtTitleEntry();
  EXPECT_EQ(GameRandom(kGameRandomRead), 31337u);
  for (std::size_t i = 0; i < polls.size(); ++i) {
    ASSERT_EQ(PackReplayFlags(PlayReplayInput()), polls[i]) << "poll " << i;
  }
  EXPECT_EQ(g_ReplayEnded, 0);
  PlayReplayInput();
  EXPECT_EQ(g_ReplayEnded, 1);
}

TEST_F(ReplayRecordTest, ATitleEntryOutsideAReplayStartsAFreshRecordFromTheCurrentSeed) {
  SetRecords({{250, 1}, {5, 0x01}});
  g_ReplayRecord.replayFrames = 40;
  GameRandom(kGameRandomSet, 606);
  StartReplayAtTitleEntry();
  EXPECT_EQ(Recorded(), (Records{{250, 606}}));
  EXPECT_EQ(g_ReplayRecord.replayFrames, 0);
  EXPECT_EQ(GameRandom(kGameRandomRead), 606u);
}

}  // namespace
