// The variable store's block in save data: blocks of every layout read and
// written again, the game's sizes against the save's, and blocks that are
// cut short or malformed. Expected bytes come from the block's layout built
// by hand, not from the writer.

#include "game/data/variables/variables_save.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/variables/save_version.h"
#include "game/shell/state/game_random.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/byte_builder.h"

namespace {

using game_test_support::kWorldCommonEvents;
using game_test_support::ReportRecorder;
using game_test_support::VariableWorld;
using test_support::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

// Both the hand-built block and Written start with this state, which is what lets their bytes be
// compared as a whole.
constexpr std::uint32_t kSavedRandomState = 424242;
constexpr std::int16_t kShortStringsVersion = 110;
constexpr std::int16_t kOldControlCodesVersion = 124;
const std::vector<std::int16_t> kVersions{kShortStringsVersion, kOldControlCodesVersion, kSaveFormatVersion};

// Colour 100 and a short pause, as versions before 125 store them and as
// they are now.
const std::string kOldCodes("\x01\x02\x0E\x0F\x32\x01\x01\x0E", 8);
// The current form is 10 bytes against 8, so a converted text also gets a different stored length,
// not just different bytes.
const std::string kCurrentCodes("\x01\x06\x02\x0E\x0F\x32\x01\x01\x02\x0E", 10);

// The block's layout, field by field, for a store whose texts are already
// in the form that `version` stores.
Bytes ReferenceBlock(const VariableStore& store, std::int16_t version) {
  ByteBuilder b;
  // The stored length counts the closing zero byte: "a" is length 2, then the letter, then 0, and
  // an empty string is length 1 and a 0. The cut comes first, so the length describes the
  // shortened text. The length field is 32 or 16 bits wide depending on the version.
  const auto text = [&b, version](const std::string& s) {
    const std::string cut = s.substr(0, kLongestSavedString);
    if (version >= kFirstSaveVersionWithLongStrings) {
      b.I32(static_cast<std::int32_t>(cut.size() + 1));
    } else {
      b.I16(static_cast<std::int16_t>(cut.size() + 1));
    }
    b.Raw(cut).U8(0);
  };
  // The order is fixed: random state, map variables, integer sets, string variables, common-event
  // integers, common-event strings. Each list starts with a 32-bit count.
  b.U32(kSavedRandomState);
  b.I32(static_cast<std::int32_t>(store.mapSelfVars.size()));
  for (const auto& events : store.mapSelfVars) {
    b.I32(static_cast<std::int32_t>(events.size()));
    for (const auto& slots : events) {
      // Slot counts take a single byte, here and for the common events below, so a store passed in
      // may have at most 255 slots per entry.
      b.U8(static_cast<std::uint8_t>(slots.size()));
      for (std::int32_t v : slots) b.I32(v);
    }
  }
  b.I32(static_cast<std::int32_t>(store.intVarSets.size()));
  for (const auto& set : store.intVarSets) {
    b.I32(static_cast<std::int32_t>(set.size()));
    for (std::int32_t v : set) b.I32(v);
  }
  b.I32(static_cast<std::int32_t>(store.stringVars.size()));
  for (const std::string& s : store.stringVars) text(s);
  b.I32(static_cast<std::int32_t>(store.commonSelfInts.size()));
  for (const auto& slots : store.commonSelfInts) {
    b.U8(static_cast<std::uint8_t>(slots.size()));
    for (std::int32_t v : slots) b.I32(v);
  }
  b.I32(static_cast<std::int32_t>(store.commonSelfStrings.size()));
  for (const auto& strings : store.commonSelfStrings) {
    b.U8(static_cast<std::uint8_t>(strings.size()));
    for (const std::string& s : strings) text(s);
  }
  return b.bytes();
}

// Compares the five lists that the block carries. The one-shot map number and the system state
// pointer are not in the block, so they are left out.
void ExpectSameLists(const VariableStore& actual, const VariableStore& expected) {
  EXPECT_EQ(actual.mapSelfVars, expected.mapSelfVars);
  EXPECT_EQ(actual.intVarSets, expected.intVarSets);
  EXPECT_EQ(actual.stringVars, expected.stringVars);
  EXPECT_EQ(actual.commonSelfInts, expected.commonSelfInts);
  EXPECT_EQ(actual.commonSelfStrings, expected.commonSelfStrings);
}

// Gives each test a fresh world and puts the save version and the random state back afterwards.
// The world is declared before the saved values, so it is already built and seeded when the random
// state is read. The destructor body runs before the world is torn down. The common events are not
// among the globals that the world resets, so the fixture sizes and clears them itself.
class VariablesSaveTest : public ::testing::Test {
 protected:
  VariablesSaveTest() : savedVersion_(g_SaveVersion), savedRandom_(GameRandom(kGameRandomRead)) {
    g_CommonEvents.resize(kWorldCommonEvents);
  }
  ~VariablesSaveTest() override {
    g_SaveVersion = savedVersion_;
    GameRandom(kGameRandomSet, savedRandom_);
    g_CommonEvents.clear();
  }

  // A store reset for the game as it is now.
  static VariableStore FreshStore() {
    return VariableStore(g_SystemDatabase, static_cast<std::size_t>(kWorldCommonEvents));
  }

  // A store with every kind of list filled; `codes` is put into the texts
  // that carry control codes.
  static VariableStore SampleStore(const std::string& codes) {
    VariableStore store = FreshStore();
    // Map 0 has one event with three slots and one with none, map 1 has no events, and map 2 has
    // one event with ten slots, so empty lists occur at two levels.
    store.mapSelfVars = {{{1, 2, 3}, {}}, {}, {std::vector<std::int32_t>(10, -7)}};
    // Five values here and two in set 9 match the sizes the world's system database gives, so a
    // load into a fresh store has nothing to pad and must give equal lists.
    store.intVarSets[0] = {10, -20, 30, INT_MAX, INT_MIN};
    store.intVarSets[9] = {99, 98};
    store.stringVars = {"名前", "", "line\nbreak" + codes};
    store.commonSelfInts[1][0] = 5;
    store.commonSelfInts[2][99] = -1;
    store.commonSelfStrings[0][4] = "自分" + codes;
    store.commonSelfStrings[2] = {"a", "", "", "", "z"};
    return store;
  }

  static Bytes Written(const VariableStore& store) {
    // The block begins with the current random state, so it is set to a known value first. The
    // global generator keeps that value after the call.
    GameRandom(kGameRandomSet, kSavedRandomState);
    DataWriter writer;
    WriteVariablesToSave(store, writer);
    return writer.bytes();
  }

  // Reads `block` (in an exactly sized buffer) into `store`.
  bool Read(VariableStore& store, const Bytes& block, bool live = true) {
    // The buffer is a fixture member so that a test can ask for its damage flag and remaining
    // bytes after the read.
    save.Assign(Bytes(block.begin(), block.end()));
    return ReadVariablesFromSave(store, live, save);
  }

  ReportRecorder recorder;
  VariableWorld world;
  DataBuffer save;

 private:
  std::int16_t savedVersion_;
  std::uint32_t savedRandom_;
};

TEST_F(VariablesSaveTest, BlocksOfEveryVersionReadAndWriteAgainUnchanged) {
  const VariableStore expected = SampleStore(kCurrentCodes);
  // One expected output serves all versions: whatever layout was read, writing it again must give
  // the current one.
  const Bytes current = ReferenceBlock(expected, kSaveFormatVersion);
  for (const std::int16_t version : kVersions) {
    SCOPED_TRACE(version);
    const bool oldCodes = version < kFirstSaveVersionWithCurrentControlCodes;
    // The block holds the codes as its version stores them, while the expected store always has
    // the current ones, so the comparison also checks the conversion on load.
    const Bytes block = ReferenceBlock(SampleStore(oldCodes ? kOldCodes : kCurrentCodes), version);

    g_SaveVersion = version;
    // Any value other than kSavedRandomState would do; it proves that the read itself restored the
    // state.
    GameRandom(kGameRandomSet, 1);
    VariableStore loaded = FreshStore();
    ASSERT_TRUE(Read(loaded, block));
    EXPECT_FALSE(save.damaged());
    EXPECT_EQ(save.remaining(), 0);
    EXPECT_EQ(GameRandom(kGameRandomRead), kSavedRandomState);
    ExpectSameLists(loaded, expected);

    // The writer's output is in the current layout, so the version must be switched before it is
    // read back.
    g_SaveVersion = kSaveFormatVersion;
    const Bytes written = Written(loaded);
    EXPECT_EQ(written, current);
    VariableStore again = FreshStore();
    ASSERT_TRUE(Read(again, written));
    EXPECT_EQ(Written(again), written);
  }
}

TEST_F(VariablesSaveTest, LongStringsAreWrittenCutAndTheMeasureMatchesTheWrite) {
  VariableStore store = FreshStore();
  store.stringVars = {std::string(40000, 'x'), ""};
  const Bytes written = Written(store);
  EXPECT_EQ(written, ReferenceBlock(store, kSaveFormatVersion));
  // Cutting happens in the output alone; the store keeps its full text.
  EXPECT_EQ(store.stringVars[0].size(), 40000u);

  // The 32,000 bytes, then the empty string as L = 1 and one zero byte.
  std::size_t stringsAt = 4 + 4 + 4;  // random state, no maps, the set count
  // Each set takes 4 bytes for its size and 4 per value. The ten sets hold 17 values, so this adds
  // 40 + 68 = 108 and the strings start at byte 120.
  for (const auto& set : store.intVarSets) stringsAt += 4 + 4 * set.size();
  ByteBuilder strings;
  strings.I32(2).I32(32001).Raw(std::string(32000, 'x')).U8(0).I32(1).U8(0);
  // Compares just the slice with the string list, because the common-event lists follow it.
  EXPECT_EQ(Bytes(written.begin() + stringsAt, written.begin() + stringsAt + strings.size()),
            strings.bytes());

  // In this mode the writer advances its position but stores no bytes, so the position must equal
  // the size of the real output.
  DataWriter measure(DataWriter::Mode::kMeasure);
  WriteVariablesToSave(store, measure);
  EXPECT_EQ(measure.position(), static_cast<std::int64_t>(written.size()));
  EXPECT_TRUE(measure.bytes().empty());
}

TEST_F(VariablesSaveTest, EveryTruncationSetsTheOverrunFlagAndReadsNothingBeyond) {
  for (const std::int16_t version : kVersions) {
    SCOPED_TRACE(version);
    g_SaveVersion = version;
    const Bytes block = ReferenceBlock(SampleStore(kCurrentCodes), version);
    // Runs over every proper prefix, from the empty block to one byte short. The full length is
    // excluded because that block is readable.
    for (std::size_t length = 0; length < block.size(); ++length) {
      // A new store for each length keeps whatever a failed read left behind out of the next
      // attempt.
      VariableStore store = FreshStore();
      if (Read(store, Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length)))) {
        ADD_FAILURE() << "a block cut to " << length << " bytes was read";
      }
      if (!save.damaged()) ADD_FAILURE() << "a block cut to " << length << " bytes is not marked damaged";
    }
  }
}

TEST_F(VariablesSaveTest, MalformedCountsAndLengthsAreRefused) {
  struct Malformed {
    std::string name;
    std::int16_t version;
    Bytes block;
    // What the buffer's damage flag must say after the refusal. Negative or too large counts are
    // refused without setting it, while running out of bytes sets it. A negative string length
    // sets it as well.
    bool damaged;
  };
  // The block up to the given list, every list before it empty.
  const auto upTo = [](int lists) {
    // The argument is the number of empty lists to skip: upTo(0) stops before the map count, and
    // upTo(3) writes zero counts for maps, integer sets and strings, so the next value is the
    // count of common-event integers.
    ByteBuilder b;
    b.U32(1);
    for (int i = 0; i < lists; ++i) b.I32(0);
    return b;
  };
  // The cases with too many entries carry enough bytes to rule out a shortage: 40,000 zero bytes
  // would hold the sizes of 10,000 empty sets, and 20,000 would cover a one-byte slot count for
  // 10,001 events. The refusal must therefore come from the limit. With 9,999 sets the count is
  // accepted and the missing bytes are what fails. The last case announces five strings but
  // supplies one.
  const std::vector<Malformed> cases{
      {"negative map count", kSaveFormatVersion, upTo(0).I32(-1).bytes(), false},
      {"map count beyond the bytes left", kSaveFormatVersion, upTo(0).I32(INT_MAX).Fill(64, 0).bytes(), true},
      {"event count beyond the bytes left", kSaveFormatVersion, upTo(0).I32(1).I32(100000000).bytes(), true},
      {"negative event count", kSaveFormatVersion, upTo(0).I32(1).I32(-3).bytes(), false},
      {"slot count beyond the bytes left", kSaveFormatVersion,
       upTo(0).I32(1).I32(1).U8(255).Fill(8, 0).bytes(), true},
      {"10,000 integer sets", kSaveFormatVersion, upTo(1).I32(10000).Fill(40000, 0).bytes(), false},
      {"9,999 integer sets beyond the bytes left", kSaveFormatVersion, upTo(1).I32(9999).bytes(), true},
      {"negative set size", kSaveFormatVersion, upTo(1).I32(1).I32(-1).bytes(), false},
      {"set size beyond the bytes left", kSaveFormatVersion, upTo(1).I32(1).I32(INT_MAX).Fill(16, 0).bytes(),
       true},
      {"negative string count", kSaveFormatVersion, upTo(2).I32(-2).bytes(), false},
      {"string count beyond the bytes left", kSaveFormatVersion, upTo(2).I32(1000).Fill(100, 0).bytes(),
       true},
      {"negative string length", kSaveFormatVersion, upTo(2).I32(1).I32(-5).Fill(16, 'a').bytes(), true},
      {"string length beyond the bytes left", kSaveFormatVersion,
       upTo(2).I32(1).I32(50).Fill(16, 'a').bytes(), true},
      {"negative short string length", kShortStringsVersion, upTo(2).I32(1).I16(-5).Fill(16, 'a').bytes(),
       true},
      {"short string length beyond the bytes left", kShortStringsVersion,
       upTo(2).I32(1).I16(30000).Fill(16, 'a').bytes(), true},
      {"10,001 common events", kSaveFormatVersion, upTo(3).I32(10001).Fill(20000, 0).bytes(), false},
      {"negative common-event count", kSaveFormatVersion, upTo(3).I32(-1).bytes(), false},
      {"common-event slot count beyond the bytes left", kSaveFormatVersion, upTo(3).I32(1).U8(100).bytes(),
       true},
      {"negative common-event string count", kSaveFormatVersion, upTo(4).I32(-1).bytes(), false},
      {"10,001 common events of strings", kSaveFormatVersion, upTo(4).I32(10001).Fill(20000, 0).bytes(),
       false},
      {"common-event string count beyond the bytes left", kSaveFormatVersion,
       upTo(4).I32(1).U8(5).I32(1).U8(0).bytes(), true},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    // The version decides how wide a string length is, so it must be set before the block is read.
    g_SaveVersion = c.version;
    VariableStore store = FreshStore();
    EXPECT_FALSE(Read(store, c.block));
    EXPECT_EQ(save.damaged(), c.damaged);
  }
}

TEST_F(VariablesSaveTest, TheGameKeepsItsLargerSizesAndASnapshotKeepsTheRandomState) {
  g_SaveVersion = kSaveFormatVersion;
  VariableStore saved = FreshStore();
  // The save holds 50 normal variables, three strings and two common events, each fewer than the
  // game has below.
  saved.intVarSets[0].assign(50, 7);
  saved.stringVars = {"a", "b", "c"};
  saved.commonSelfInts.assign(2, std::vector<std::int32_t>(kCommonSelfIntSlots, 3));
  saved.commonSelfStrings.assign(2, std::vector<std::string>(kCommonSelfStringSlots, "s"));
  const Bytes block = ReferenceBlock(saved, kSaveFormatVersion);

  // The game now has 80 normal variables, string variable 10 and four
  // common events, and a value in every slot the save lacks.
  g_CommonEvents.resize(4);
  VariableStore store = VariableStore(g_SystemDatabase, 4);
  // Filling all 80 slots with 9 makes a slot that the load forgot to clear show up in the
  // comparison.
  store.intVarSets[0].assign(80, 9);
  store.stringVars.assign(11, "old");
  store.commonSelfInts[3][0] = 8;
  store.commonSelfStrings[3][0] = "old";
  GameRandom(kGameRandomSet, 1);
  // The false argument reads the block as a snapshot rather than as live state, so the 424242 in
  // it must not replace the random state 1.
  ASSERT_TRUE(Read(store, block, false));
  EXPECT_EQ(GameRandom(kGameRandomRead), 1u);

  std::vector<std::int32_t> normal(50, 7);
  // Slots 0 to 49 come from the save, and slots 50 to 79 become 0 instead of keeping their old 9.
  normal.resize(80, 0);
  EXPECT_EQ(store.intVarSets[0], normal);
  std::vector<std::string> strings{"a", "b", "c"};
  // Eleven entries reach string variable 10; those from 3 on must be empty, not "old".
  strings.resize(11);
  EXPECT_EQ(store.stringVars, strings);
  ASSERT_EQ(store.commonSelfInts.size(), 4u);
  ASSERT_EQ(store.commonSelfStrings.size(), 4u);
  // Events 2 and 3 are missing from the save. Event 3 held 8 and "old" before the load, so this
  // shows that its slots are cleared and not merely kept.
  for (std::size_t e = 2; e < 4; ++e) {
    EXPECT_EQ(store.commonSelfInts[e], std::vector<std::int32_t>(kCommonSelfIntSlots, 0));
    EXPECT_EQ(store.commonSelfStrings[e], std::vector<std::string>(kCommonSelfStringSlots));
  }
}

}  // namespace
