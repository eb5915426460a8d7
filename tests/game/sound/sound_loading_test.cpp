// Loading sound entries and files by name: one read per entry, the loop
// tags, MIDI names, the spare range of small databases, and freeing the
// sounds not in use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/state/run_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/sound/sound_test_fixture.h"

namespace sound_test {
namespace {

using game_test_support::SetSoundEntry;
using Trace = std::vector<std::string>;

class SoundLoadingTest : public SoundTest {};

TEST_F(SoundLoadingTest, ASecondLoadOfTheSameEntryReadsNoFile) {
  SetSoundEntry(kSoundBgm, 3, {"BGM/field.ogg", 0, 0, 0});
  WriteGameFile("Data/BGM/field.ogg", "field music");
  ASSERT_TRUE(g_SoundManager.LoadSoundEntry(kSoundBgm, 3));
  // The recorder keeps the size of each file image it is given to load; "field music" is 11 bytes.
  EXPECT_EQ(sound_.loadedSizes, std::vector<std::int32_t>{11});
  // With the file gone, only a read would notice.
  std::filesystem::remove("Data/BGM/field.ogg");
  Take();
  EXPECT_TRUE(g_SoundManager.LoadSoundEntry(kSoundBgm, 3));
  // The load settings go out even when the entry already has a handle. No "Load" follows them, and
  // the list of sizes stays at one.
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2"}));
  EXPECT_EQ(sound_.loadedSizes.size(), 1u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SoundLoadingTest, AMissingFileOrEmptyNameIsReportedAndTriedAgainLater) {
  SetSoundEntry(kSoundSe, 2, {"SE/none.wav", 0, 0, 0});
  EXPECT_FALSE(g_SoundManager.LoadSoundEntry(kSoundSe, 2));
  // Entry 4 was never given a file name, so it covers the empty name, while entry 2 covers a name
  // whose file does not exist.
  EXPECT_FALSE(g_SoundManager.LoadSoundEntry(kSoundSe, 4));
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[0].find("ｼｽﾃﾑDBﾀｲﾌﾟ3-2:Data/SE/none.wav が見つかりません"), std::string::npos)
      << reports()[0];
  // The numbers in the report are the database type and the entry: 3-4 is entry 4 of type 3, the
  // sound effects.
  EXPECT_NE(reports()[1].find("ｼｽﾃﾑDBﾀｲﾌﾟ3-4 のファイル名"), std::string::npos) << reports()[1];
  WriteGameFile("Data/SE/none.wav", "now here");
  // A failed load leaves nothing behind that blocks another try: once the file exists, the same
  // call succeeds and stores a handle other than 0.
  EXPECT_TRUE(g_SoundManager.LoadSoundEntry(kSoundSe, 2));
  EXPECT_NE(g_SoundManager.EntrySounds[kSoundSe][2], 0);
}

struct LoopTagCase {
  const char* name;
  std::string image;
  std::int32_t start;  // 0: none stored
  std::int32_t end;
};

// The text begins at byte offset "at", counted from 0, behind that many dots.
std::string Padded(std::size_t at, const std::string& text) { return std::string(at, '.') + text; }

class LoopTagTest : public SoundLoadingTest, public ::testing::WithParamInterface<LoopTagCase> {};

TEST_P(LoopTagTest, AreReadFromTheFirstThousandBytes) {
  const LoopTagCase& c = GetParam();
  const auto* image = reinterpret_cast<const std::uint8_t*>(c.image.data());
  // The parser is called directly, without a load; 7 is just the key under which both maps store
  // their result.
  g_SoundManager.ReadLoopTags(7, image, c.image.size());
  // A key that was not stored counts as 0, so a case cannot tell an absent tag from one that gave
  // 0. The count is checked first because indexing the map would insert the key.
  EXPECT_EQ(g_SoundManager.LoopStartSamples.count(7) != 0 ? g_SoundManager.LoopStartSamples[7] : 0, c.start);
  EXPECT_EQ(g_SoundManager.LoopEndSamples.count(7) != 0 ? g_SoundManager.LoopEndSamples[7] : 0, c.end);
}

// The end is stored as start plus length: 44100 + 88200 = 132300, and a length alone counts from
// 0. The limit of 1000 bytes applies to where a tag begins, not to its digits: behind 995 dots,
// "LOOPSTART=" fills bytes 995 to 1004, the digits begin at 1005, and 123456 is still read whole.
// The last two cases end the image inside a tag or right after its digits, where parsing has to
// stop at the given size.
INSTANTIATE_TEST_SUITE_P(
    Images, LoopTagTest,
    ::testing::Values(LoopTagCase{"StartAndLength", "..LOOPSTART=44100;LOOPLENGTH=88200;", 44100, 132300},
                      LoopTagCase{"LengthAloneEndsAtTheLength", "LOOPLENGTH=500", 0, 500},
                      LoopTagCase{"ALaterTagWins", "LOOPSTART=1 LOOPSTART=2", 2, 0},
                      LoopTagCase{"NoDigitsGiveZero", "LOOPSTART=x", 0, 0},
                      LoopTagCase{"ATagFromByte1000IsIgnored", Padded(1000, "LOOPSTART=5"), 0, 0},
                      LoopTagCase{"ATagJustBefore1000IsReadPastIt", Padded(995, "LOOPSTART=123456"), 123456,
                                  0},
                      LoopTagCase{"ATagCutByTheEndOfAShortFile", "LOOPSTART", 0, 0},
                      LoopTagCase{"DigitsToTheEndOfAShortFile", "LOOPSTART=77", 77, 0}),
    [](const ::testing::TestParamInfo<LoopTagCase>& info) { return info.param.name; });

TEST_F(SoundLoadingTest, AMidiFileIsRefusedForBgsButTriedAsAudioByName) {
  SetSoundEntry(kSoundBgs, 1, {"BGS/wind.mid", 0, 0, 0});
  WriteGameFile("Data/BGS/wind.mid", "MThd");
  EXPECT_FALSE(g_SoundManager.LoadSoundEntry(kSoundBgs, 1));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("BGSにMIDIが設定されています"), std::string::npos);
  Take();
  // By file name the same .mid takes the audio path: it gets spare entry 10 and handle 101, the
  // first one given out, since the refused load above never reached the layer.
  EXPECT_EQ(g_SoundManager.PlaySoundByFileName("BGS/wind.mid", kSoundBgs, 0, 0, 100, 100, 0), 10);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "Load 3 -1 101"}));
}

TEST_F(SoundLoadingTest, AnUpperCaseMidiNameByFileNameBecomesTheSpareEntrysItem) {
  WriteGameFile("Data/BGM/theme.MID", "MThd....");
  EXPECT_EQ(g_SoundManager.PlaySoundByFileName("BGM/theme.MID", kSoundBgm, 0, 0, 100, 100, 0), 10);
  // The MIDI player receives the 8 bytes of the file as item 11, one above entry 10, and no audio
  // "Load" follows.
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "MidiAdd 8 1 11"}));
  EXPECT_EQ(g_SoundManager.MidiFlag(10), 1);
}

TEST_F(SoundLoadingTest, MidiEntriesArePreloadedOnceAndAMissingOneIsMarked) {
  SetSoundEntry(kSoundBgm, 0, {"BGM/one.mid", 0, 0, 0});
  SetSoundEntry(kSoundBgm, 2, {"BGM/gone.mid", 0, 0, 0});
  WriteGameFile("Data/BGM/one.mid", "MThd");
  // Even a request for entry -1, which plays nothing here, sets off the preload of the MIDI files
  // named by BGM entries. The second request must add no further call or report.
  g_SoundManager.PlaySound(kSoundSe, -1, 0, 0, 0);
  g_SoundManager.PlaySound(kSoundSe, -1, 0, 0, 0);
  EXPECT_EQ(Take(), Trace{"MidiAdd 4 1 1"});
  EXPECT_EQ(g_SoundManager.MidiFlag(0), 1);
  // The flag is 1 for a file handed to the MIDI player and -1 for one that was not found.
  EXPECT_EQ(g_SoundManager.MidiFlag(2), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("Type1-2:BGM/gone.mid"), std::string::npos) << reports()[0];
}

TEST_F(SoundLoadingTest, FreeingUnusedSoundsKeepsThePlayingBgmAndSoundEffectsInUse) {
  for (std::int32_t id : {0, 1})
    SetSoundEntry(kSoundBgm, id, {"BGM/m" + std::to_string(id) + ".ogg", 0, 0, 0});
  for (std::int32_t id : {0, 1}) SetSoundEntry(kSoundSe, id, {"SE/e" + std::to_string(id) + ".wav", 0, 0, 0});
  for (const char* file : {"Data/BGM/m0.ogg", "Data/BGM/m1.ogg", "Data/SE/e0.wav", "Data/SE/e1.wav"})
    WriteGameFile(file, "sound");
  g_SoundManager.PlaySound(kSoundBgm, 0, 0, 0, -1);  // 101, playing
  g_SoundManager.LoadSoundEntry(kSoundBgm, 1);       // 102, idle
  g_SoundManager.PlaySound(kSoundSe, 0, 30, 0, 0);   // 103, waiting in an instance
  g_SoundManager.LoadSoundEntry(kSoundSe, 1);        // 104, idle
  // Only 101 is marked as playing, so 103 survives through its waiting instance alone.
  sound_.SetPlaying(101, 1);
  Take();
  g_SoundManager.FreeUnusedSounds(false);
  EXPECT_EQ(Take(), (Trace{"Delete 102", "Delete 104"}));
  EXPECT_EQ(g_SoundManager.CountLoadedSounds(), 2);
}

// A sound type with fewer than ten data has no spare entries of its own:
// sounds by file name go after the game's entries, never below entry 0 or
// over an entry of the game.
TEST(SoundSpareRangeTest, FewerThanTenDataPutFileNameSoundsAfterTheGamesEntries) {
  game_test_support::ReportRecorder recorder;
  // Four data per type instead of the fixture's twenty, hence a plain TEST with its own recorders.
  // Counted ten back from the end, the spare range would begin at 4 - 10 = -6; it has to begin at
  // 4 instead.
  game_test_support::RecordingSoundCalls sound(4);
  SetSoundEntry(kSoundSe, 0, {"SE/own.wav", 0, 0, 0});
  WriteGameFile("Data/SE/by_name.wav", "effect");
  EXPECT_EQ(g_RunState.soundTypeLimits[kSoundSe], 4);
  EXPECT_EQ(g_SoundManager.PlaySoundByFileName("SE/by_name.wav", kSoundSe, 0, 0, 100, 100, 0), 4);
  // The same file asked for again takes the next entry, and the database grows along, from 4 data
  // to 6.
  EXPECT_EQ(g_SoundManager.PlaySoundByFileName("SE/by_name.wav", kSoundSe, 0, 0, 100, 100, 0), 5);
  EXPECT_EQ(g_SystemDatabase.DbGetDataCount(3), 6);
  EXPECT_EQ(g_SystemDatabase.DbGetString(3, 0, 0), "SE/own.wav");
  EXPECT_EQ(g_SystemDatabase.DbGetString(3, 5, 0), "SE/by_name.wav");
  for (const auto& [entry, handle] : g_SoundManager.EntrySounds[kSoundSe]) EXPECT_GE(entry, 0);
}

TEST_F(SoundLoadingTest, AnInvalidHandleIsNotKeptAsAPlayingSoundEffect) {
  WriteGameFile("Data/SE/a.wav", "effect a");
  // The spare entry's handle was deleted by the layer meanwhile: the layer
  // answers -1 for it.
  g_SoundManager.EntrySounds[kSoundSe][10] = 555;
  // Refilling entry 10 displaces 555. Only a handle that is really playing may move to
  // ExtraSeHandles, and an answer of -1 would pass a plain test for nonzero.
  g_SoundManager.PlaySoundByFileName("SE/a.wav", kSoundSe, 0, 0, 100, 100, 0);
  EXPECT_TRUE(g_SoundManager.ExtraSeHandles.empty());
  // One that really plays is kept, to be stopped with the others.
  sound_.SetPlaying(g_SoundManager.EntrySounds[kSoundSe][10], 1);
  // This slot holds the position within the spare entries for sound effects. At 0 the next file
  // goes to entry 10 again, so b displaces a's handle 101 while that plays.
  g_RunState.soundTypeLimits[kSoundKindCount + kSoundSe] = 0;
  WriteGameFile("Data/SE/b.wav", "effect b");
  g_SoundManager.PlaySoundByFileName("SE/b.wav", kSoundSe, 0, 0, 100, 100, 0);
  EXPECT_EQ(g_SoundManager.ExtraSeHandles, std::vector<std::int32_t>{101});
}

TEST_F(SoundLoadingTest, FreeingUnusedSoundsFreesAnEntryWhoseHandleIsNoLongerValid) {
  // No load gave out 777, yet the entry holds it. Freeing has to count it as not playing, delete
  // it and set the entry back to 0, which stands for no sound.
  g_SoundManager.EntrySounds[kSoundBgs][2] = 777;
  g_SoundManager.FreeUnusedSounds(false);
  EXPECT_EQ(Take(), Trace{"Delete 777"});
  EXPECT_EQ(g_SoundManager.EntrySounds[kSoundBgs][2], 0);
}

// A file played by name whose spare entry was given to another file stays
// cached only while it plays: freeing unused sounds releases it then.
TEST_F(SoundLoadingTest, FreeingUnusedSoundsReleasesCachedFilesThatNoEntryUses) {
  SoundManager& m = g_SoundManager;
  // Setting this position to 0 makes the next file take entry 10 from its holder, without ten
  // plays to get round to it.
  std::int32_t& cursor = g_RunState.soundTypeLimits[kSoundKindCount + kSoundSe];
  for (const char* file : {"Data/SE/a.wav", "Data/SE/b.wav", "Data/SE/c.wav", "Data/SE/d.wav"})
    WriteGameFile(file, file);
  m.PlaySoundByFileName("SE/a.wav", kSoundSe, 0, 0, 100, 100, 0);  // entry 10: 101
  m.PlaySoundByFileName("SE/b.wav", kSoundSe, 0, 0, 100, 100, 0);  // entry 11: 102
  cursor = 0;
  m.PlaySoundByFileName("SE/c.wav", kSoundSe, 0, 0, 100, 100, 0);  // entry 10: 103
  sound_.SetPlaying(102, 1);
  sound_.SetPlaying(103, 1);
  Take();
  m.FreeUnusedSounds(false);
  // a lost entry 10 to c and is not playing, so 101 goes; b and c have entries and play.
  EXPECT_EQ(Take(), Trace{"Delete 101"});
  EXPECT_EQ(g_SoundFileCache[1].count("Data/SE/a.wav"), 0u);
  // c loses its entry while it plays: kept until it ends.
  cursor = 0;
  m.PlaySoundByFileName("SE/d.wav", kSoundSe, 0, 0, 100, 100, 0);  // entry 10: 104
  sound_.SetPlaying(104, 1);
  Take();
  m.FreeUnusedSounds(false);
  // 103 has no entry any more, and only its playing state holds it back.
  EXPECT_EQ(Take(), Trace{});
  sound_.SetPlaying(103, 0);
  m.FreeUnusedSounds(false);
  EXPECT_EQ(Take(), Trace{"Delete 103"});
  EXPECT_TRUE(m.ExtraSeHandles.empty());
  // b under 102 and d under 104 remain, each with an entry and still playing.
  EXPECT_EQ(g_SoundFileCache[1].size(), 2u);
}

// Releasing a spare entry also drops its file from the cache, so the next
// play of that file loads it again instead of finding the deleted handle.
TEST_F(SoundLoadingTest, ReleasingASpareEntryForgetsItsFile) {
  WriteGameFile("Data/SE/a.wav", "effect a");
  const std::int32_t entry = g_SoundManager.PlaySoundByFileName("SE/a.wav", kSoundSe, 0, 0, 100, 100, 0);
  Take();
  EXPECT_TRUE(g_SoundManager.FreeSoundEntry(kSoundSe, entry));
  // The handle is stopped before it is deleted, even though it was never marked as playing.
  EXPECT_EQ(Take(), (Trace{"Stop 101 0", "Delete 101"}));
  EXPECT_TRUE(g_SoundFileCache[1].empty());
  g_SoundManager.PlaySoundByFileName("SE/a.wav", kSoundSe, 0, 0, 100, 100, 0);
  // A fresh "Load" with handle 102 proves the reload; a leftover cache entry would have handed
  // back 101 without one.
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 1", "LoadDataType 0", "Load 3 -1 102"}));
}

}  // namespace
}  // namespace sound_test
