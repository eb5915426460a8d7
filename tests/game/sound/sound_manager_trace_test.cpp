// The sound manager's calls out of itself for scripted requests, against
// traces worked out by hand from what each request is to do.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/sound/sound_test_fixture.h"

namespace sound_test {
namespace {

using game_test_support::SetSoundEntry;
using game_test_support::SoundEntry;
using Trace = std::vector<std::string>;

class SoundManagerTraceTest : public SoundTest {
 protected:
  SoundManagerTraceTest() {
    // 20 data per type: entries 10-19 are the spare ones.
    SetSoundEntry(kSoundBgm, 0, {"BGM/a.ogg", 80, 0, 0});
    SetSoundEntry(kSoundBgm, 1, {"BGM/b.ogg", 0, 150, 1500});
    SetSoundEntry(kSoundSe, 0, {"SE/s.wav", 50, 0, 0});
    SetSoundEntry(kSoundSe, 1, {"SE/t.wav", 0, 200, 0});
    WriteGameFile("Data/BGM/a.ogg", TaggedMusic(44100, 88200));
    WriteGameFile("Data/BGM/b.ogg", "plain music");
    WriteGameFile("Data/BGM/c.ogg", "music by name");
    WriteGameFile("Data/SE/s.wav", "effect");
    WriteGameFile("Data/SE/t.wav", "another effect");
  }
};

TEST_F(SoundManagerTraceTest, PlayStopAndPlayByFileName) {
  SoundManager& m = g_SoundManager;
  // BGM 0 fades in over 5 frames: loaded (music settings), loop range from
  // its tags, its own frequency, silent, looping from the top.
  m.PlaySound(kSoundBgm, 0, 5, 0, -1);
  EXPECT_EQ(Take(),
            (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "Load 3 -1 101", "LoopPointSamples 44100 101",
                   "LoopJumpSamples 132300 101", "Frequency -1 101", "Volume 0 101", "Play 101 3 1"}));
  EXPECT_EQ(m.BgmVolume, 80);
  EXPECT_EQ(m.BgmFadeLeft, 6);
  EXPECT_EQ(g_SystemState.bgmName, "BGM/a.ogg");

  // The same music again without a start position: nothing.
  m.PlaySound(kSoundBgm, 0, 5, 0, -1);
  EXPECT_EQ(Take(), Trace{});

  // BGM 1: loop start from its item, tempo 150 of 22050 Hz; volume item 0
  // is 100 percent. The old one keeps playing to fade out.
  m.PlaySound(kSoundBgm, 1, 0, 0, -1);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "Load 3 -1 102", "LoopPointMs 1500 102",
                           "Frequency 33075 102", "Volume 0 102", "Play 102 3 1"}));
  EXPECT_EQ(m.OldBgm, 101);
  EXPECT_EQ(m.BgmVolume, 100);
  EXPECT_EQ(m.OldBgmVolume, 80);

  // Stop at once: the fading-out BGM 0 is cut off and freed, the current
  // one (not a spare entry) deleted.
  m.PlaySound(kSoundBgm, -1, 0, 0, -1);
  EXPECT_EQ(Take(), (Trace{"Volume 0 101", "Stop 101 0", "Delete 101", "Delete 102"}));
  EXPECT_EQ(g_SystemState.currentBgm, -1);
  EXPECT_EQ(m.EntrySounds[kSoundBgm][0], 0);
  EXPECT_EQ(m.EntrySounds[kSoundBgm][1], 0);
  EXPECT_EQ(m.BgmFadeLeft, 1);

  // By file name: into the first spare entry, 10, through the cache; the
  // MIDI player forgets item 11.
  EXPECT_EQ(m.PlaySoundByFileName("BGM/c.ogg", kSoundBgm, 0, 0, 100, 100, 0), 10);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "MidiDelete 11", "Load 3 -1 103"}));
  EXPECT_EQ(g_SoundFileCache[0].at("Data/BGM/c.ogg"), 103);
  EXPECT_EQ(g_SystemDatabase.DbGetString(1, 10, 0), "BGM/c.ogg");
  m.PlaySound(kSoundBgm, 10, 0, 0, -1);
  EXPECT_EQ(Take(), (Trace{"Volume 0 102", "LoopPointMs 0 103", "Frequency 22050 103", "Volume 0 103",
                           "Play 103 3 1"}));

  // The same file again only changes volume and tempo.
  EXPECT_EQ(m.PlaySoundByFileName("BGM/c.ogg", kSoundBgm, 3, 0, 50, 200, 0), kSoundAlreadyHandled);
  EXPECT_EQ(Take(), Trace{"Frequency 44100 103"});
  EXPECT_EQ(m.BgmVolume, 50);
  EXPECT_EQ(m.BgmFadeLeft, 4);
  EXPECT_EQ(g_RunState.soundTypeLimits[3], 1);

  // Sound effects: tag 0 plays the entry's own handle, another tag a copy.
  // Volume 50 percent of 100 is 125 on the layer's scale. Each request sets
  // the load settings, loaded or not.
  m.PlaySound(kSoundSe, 0, 0, 0, 0);
  m.PlaySound(kSoundSe, 0, 0, 0, -1);
  m.PlaySound(kSoundSe, 1, 10, 0, 7);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 1", "LoadDataType 0", "Load 3 -1 104", "Volume 125 104",
                           "Frequency -1 104", "LoadIgnoreLoop 1", "LoadDataType 0", "Duplicate 104 1 105",
                           "Volume 125 105", "Frequency -1 105", "LoadIgnoreLoop 1", "LoadDataType 0",
                           "Load 3 -1 106", "Duplicate 106 1 107", "Volume 250 107", "Frequency 44100 107"}));

  // Tag 7 only: its copy is stopped and deleted.
  m.StopSoundEffects(7);
  EXPECT_EQ(Take(), (Trace{"Stop 107 0", "Delete 107"}));
  // All: each instance, the copies deleted, then every SE entry's handle.
  m.StopSoundEffects(-1);
  EXPECT_EQ(Take(), (Trace{"Stop 104 0", "Stop 105 0", "Delete 105", "Stop 104 0", "Stop 106 0"}));
  EXPECT_EQ(m.SeInstances.size(), 0u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SoundManagerTraceTest, TheSameBgmWithAStartPositionRestartsThere) {
  SoundManager& m = g_SoundManager;
  m.PlaySound(kSoundBgm, 1, 0, 0, -1);
  Take();
  m.PlaySound(kSoundBgm, 1, 30, 2500, -1);
  EXPECT_EQ(Take(), (Trace{"Stop 101 0", "PositionMs 2500 101", "Play 101 3 0"}));
  // The current BGS requested again does nothing, start position or not.
  SetSoundEntry(kSoundBgs, 2, {"BGM/b.ogg", 0, 0, 0});
  m.PlaySound(kSoundBgs, 2, 0, 0, -1);
  Take();
  m.PlaySound(kSoundBgs, 2, 0, 900, -1);
  EXPECT_EQ(Take(), Trace{});
}

TEST_F(SoundManagerTraceTest, ABgsAtMasterVolumeZeroStillGetsVolumeOne) {
  g_SystemState.bgsVolume = 0;
  SetSoundEntry(kSoundBgs, 0, {"BGM/b.ogg", 0, 0, 0});
  g_SoundManager.PlaySound(kSoundBgs, 0, 0, 0, -1);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 0", "LoadDataType 2", "Load 3 -1 101", "LoopPointMs 0 101",
                           "Frequency -1 101", "Play 101 3 1", "Volume 0 101"}));
  EXPECT_EQ(g_SoundManager.BgsVolume, 1);
}

TEST_F(SoundManagerTraceTest, SwitchedOffMusicOnlyRecordsTheEntry) {
  g_GameIni.SEandBGM = 1;  // sound effects only
  g_SoundManager.PlaySound(kSoundBgm, 1, 0, 0, -1);
  g_SoundManager.PlaySound(kSoundSe, 0, 0, 0, 0);
  EXPECT_EQ(g_SystemState.currentBgm, 1);
  EXPECT_EQ(Take(), (Trace{"LoadIgnoreLoop 1", "LoadDataType 0", "Load 3 -1 101", "Volume 125 101",
                           "Frequency -1 101"}));
}

// The name's lines after the file name: volume, tempo, loop start.
struct FileNameCase {
  const char* name;
  const char* text;
  std::int32_t result;
  std::int32_t volume;
  std::int32_t tempo;
  std::int32_t loopStart;
  std::int32_t fileSoundVolume;
};

class FileNameFieldsTest : public SoundManagerTraceTest,
                           public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(FileNameFieldsTest, AreReadIntoTheSpareEntry) {
  const FileNameCase& c = GetParam();
  const std::int32_t entry = g_SoundManager.PlaySoundByFileName(c.text, kSoundBgm, 0, 7, 60, 90, 0);
  ASSERT_EQ(entry, c.result);
  EXPECT_EQ(g_RunState.mapMusicValue, c.fileSoundVolume);
  if (entry < 0) return;
  EXPECT_EQ(g_SystemDatabase.DbGetString(1, entry, 0), "BGM/c.ogg");
  EXPECT_EQ(g_SystemDatabase.DbGetInt(1, entry, 1), c.volume);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(1, entry, 2), c.tempo);
  EXPECT_EQ(g_SystemDatabase.DbGetInt(1, entry, 3), c.loopStart);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameFieldsTest,
    ::testing::Values(
        FileNameCase{"NameOnly", "BGM/c.ogg", 10, 60, 90, 7, 60},
        FileNameCase{"AllThreeLines", "BGM/c.ogg\n80\n120\n1500", 10, 80, 120, 1500, 80},
        FileNameCase{"VolumeAloneLeavesTheArgumentAsFileVolume", "BGM/c.ogg\n80", 10, 80, 90, 7, 60},
        FileNameCase{"CarriageReturnsAndBlanksAndSigns", "BGM/c.ogg\r\n  -5x\r\n+70\r\n", 10, -5, 70, 0, -5},
        FileNameCase{"StartingWithALineBreak", "\nBGM/c.ogg", -1, 0, 0, 0, 60},
        FileNameCase{"OneCharacterThenALineBreak", "a\n80", -1, 0, 0, 0, 60},
        FileNameCase{"Empty", "", -1, 0, 0, 0, 60}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return info.param.name; });

// Music played by file name and asked for again while it plays: the state
// that a save keeps holds its own volume setting, and the master percentage
// (50 here) applies once, when it sounds. After a load (the music stopped,
// the state as saved, the restart's start) it comes back as loud as it was.
TEST_F(SoundManagerTraceTest, MusicByFileNameAskedForAgainComesBackAsLoudAfterALoad) {
  struct Kind {
    std::int32_t kind;
    const char* file;
    std::int32_t& master;
    std::int32_t& savedVolume;
    std::int32_t& volume;
  };
  SoundManager& m = g_SoundManager;
  WriteGameFile("Data/BGS/rain.ogg", "rain by name");
  for (const Kind& k :
       {Kind{kSoundBgm, "BGM/c.ogg", g_SystemState.bgmVolume, g_SystemState.soundValues[0], m.BgmVolume},
        Kind{kSoundBgs, "BGS/rain.ogg", g_SystemState.bgsVolume, g_SystemState.soundValues[3],
             m.BgsVolume}}) {
    SCOPED_TRACE(k.file);
    k.master = 50;
    const std::int32_t entry = m.PlaySoundByFileName(k.file, k.kind, 0, 0, 100, 100, 0);
    m.PlaySound(k.kind, entry, 0, 0, -1);
    EXPECT_EQ(m.PlaySoundByFileName(k.file, k.kind, 0, 0, 100, 100, 0), kSoundAlreadyHandled);
    EXPECT_EQ(k.volume, 50);
    EXPECT_EQ(k.savedVolume, 100);

    const SystemState saved = g_SystemState;
    m.PlaySound(k.kind, -1, 0, 0, -1);
    g_SystemState = saved;
    m.RestartSavedSounds();
    EXPECT_EQ(k.volume, 50);
  }
}

TEST_F(SoundManagerTraceTest, TheEleventhSoundByFileNameReusesTheFirstSpareEntry) {
  std::vector<std::int32_t> entries;
  for (int i = 0; i < 11; ++i) {
    const std::string file = "SE/n" + std::to_string(i) + ".wav";
    WriteGameFile("Data/" + file, "effect " + std::to_string(i));
    entries.push_back(g_SoundManager.PlaySoundByFileName(file, kSoundSe, 0, 0, 100, 100, 0));
  }
  EXPECT_EQ(entries, (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 10}));
  EXPECT_EQ(g_SystemDatabase.DbGetString(3, 10, 0), "SE/n10.wav");
  // Each refill clears the file name of the entry filled before it.
  EXPECT_EQ(g_SystemDatabase.DbGetString(3, 19, 0), "");
}

// "INITIALIZE" starts the sound manager afresh with the music stopped: a
// MIDI BGM too, which no fade is left to stop.
TEST_F(SoundManagerTraceTest, InitializeStopsAMidiBgm) {
  SoundManager& m = g_SoundManager;
  SetSoundEntry(kSoundBgm, 2, {"BGM/tune.mid", 0, 0, 0});
  WriteGameFile("Data/BGM/tune.mid", "MThd");
  m.PlaySound(kSoundBgm, 2, 0, 0, -1);
  m.UpdateSounds();
  Take();
  EXPECT_EQ(m.PlaySoundByFileName("INITIALIZE", kSoundBgm, 0, 0, 100, 100, 0), kSoundAlreadyHandled);
  for (int frame = 0; frame < 3; ++frame) m.UpdateSounds();
  const Trace calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "MidiStop 0"), 1) << ::testing::PrintToString(calls);
  EXPECT_EQ(g_SystemState.currentBgm, -1);
}

// The game's own screens play their sound effects only when the id is not
// negative and its entry names a file; every other kind plays as it is.
TEST_F(SoundManagerTraceTest, SystemSoundsPlayOnlyEffectsThatNameAFile) {
  SoundManager& m = g_SoundManager;
  m.PlaySystemSound(kSoundSe, -1, 0, 0);
  m.PlaySystemSound(kSoundSe, 5, 0, 0);  // an entry without a file
  EXPECT_EQ(Take(), Trace{});
  m.PlaySystemSound(kSoundSe, 0, 0, 0);
  EXPECT_FALSE(Take().empty());
  m.PlaySystemSound(kSoundBgm, 1, 0, 0);
  EXPECT_EQ(g_SystemState.bgmName, "BGM/b.ogg");
}

}  // namespace
}  // namespace sound_test
