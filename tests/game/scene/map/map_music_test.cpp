// The current map's music: which BGM and BGS its map-list entry starts
// through the sound manager, and the volume the music jumps to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/scene/map/map_world.h"
#include "tests/game/support/recording_sound_calls.h"

namespace {

using game_test_support::RecordingSoundCalls;
using game_test_support::SetSoundEntry;
using map_test::EntryFor;
using map_test::MapEntry;
using map_test::MapWorld;
using Trace = std::vector<std::string>;

constexpr char kFirstMapFile[] = "MapData/First.mps";
// Sound entries of the tests' system database (20 of each kind, so the
// spare entries that file-name starts fill begin at 10).
constexpr std::int32_t kFieldBgm = 3;
constexpr std::int32_t kTownBgm = 2;
constexpr std::int32_t kWindBgs = 6;
constexpr std::int32_t kFirstSpareEntry = 10;
// The handles the recording hands out in load order.
constexpr std::int32_t kFieldHandle = 101;
constexpr std::int32_t kWindHandle = 102;

class MapMusicTest : public ::testing::Test {
 protected:
  MapMusicTest() {
    world_.WriteFile("BGM/Field.ogg", "field music");
    world_.WriteFile("BGM/Town.ogg", "town music");
    world_.WriteFile("BGS/Wind.ogg", "wind");
    world_.WriteFile("BGS/Rain.ogg", "rain");
    g_CurrentMap.mapId = 1;
  }

  // The entries the tests name, and BGM 3 and BGS 6 playing as the map
  // before left them.
  void StartWithFieldAndWind() {
    SetSoundEntry(kSoundBgm, kFieldBgm, {"BGM/Field.ogg", 0, 0, 0});
    SetSoundEntry(kSoundBgm, kTownBgm, {"BGM/Town.ogg", 50, 0, 0});
    SetSoundEntry(kSoundBgs, kWindBgs, {"BGS/Wind.ogg", 0, 0, 0});
    g_SoundManager.PlaySound(kSoundBgm, kFieldBgm, 0, 0, -1);
    g_SoundManager.PlaySound(kSoundBgs, kWindBgs, 0, 0, -1);
    g_SoundManager.UpdateSounds();
  }

  MapWorld world_;
};

// The sound layer's plays among the calls.
Trace Plays(const Trace& calls) {
  Trace plays;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(plays),
               [](const std::string& call) { return call.starts_with("Play "); });
  return plays;
}

TEST_F(MapMusicTest, TheMapsEntryNamesTheMusicToPlay) {
  struct Case {
    const char* name;
    std::int32_t bgm;
    std::int32_t bgs;
    std::string bgmFile;
    std::string bgsFile;
    std::int32_t items;  // of the map list
    std::int32_t bgmAfter;
    std::int32_t bgsAfter;
    Trace plays;
  };
  const std::vector<Case> cases{
      {"EntriesPlayAndMinusOneStops", kTownBgm, -1, "", "", 8, kTownBgm, -1, {"Play 103 3 1"}},
      {"MinusTwoLeavesTheSoundsPlaying", -2, -2, "", "", 8, kFieldBgm, kWindBgs, {}},
      {"TheEntriesPlayingGoOn", kFieldBgm, kWindBgs, "", "", 8, kFieldBgm, kWindBgs, {}},
      {"ByFileNameIntoTheSpareEntries",
       -3,
       -3,
       "BGM/Town.ogg",
       "BGS/Rain.ogg",
       8,
       kFirstSpareEntry,
       kFirstSpareEntry,
       {"Play 103 3 1", "Play 104 3 1"}},
      {"TheResetNameStopsBoth", -3, -2, "INITIALIZE", "", 8, -1, -1, {}},
      {"TheResetNameAsBgsStopsBoth", -2, -3, "", "INITIALIZE", 8, -1, -1, {}},
      // Without item 6 the BGS's -3 is below -1: the BGS is left alone.
      {"ByFileNameNeedsTheFileItem",
       -3,
       -3,
       "BGM/Town.ogg",
       "BGS/Rain.ogg",
       6,
       kFirstSpareEntry,
       kWindBgs,
       {"Play 103 3 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSoundCalls sound;
    StartWithFieldAndWind();
    ASSERT_EQ(Plays(sound.Take()), (Trace{"Play 101 3 1", "Play 102 3 1"}));
    MapEntry entry = EntryFor(kFirstMapFile);
    entry.bgm = c.bgm;
    entry.bgs = c.bgs;
    entry.bgmFile = c.bgmFile;
    entry.bgsFile = c.bgsFile;
    world_.AddMapEntry(1, entry);
    world_.CutMapListItems(c.items);
    PlayMapMusic();
    EXPECT_EQ(Plays(sound.Take()), c.plays);
    EXPECT_EQ(g_SystemState.currentBgm, c.bgmAfter);
    EXPECT_EQ(g_SystemState.currentBgs, c.bgsAfter);
    world_.CutMapListItems(8);
  }
  EXPECT_TRUE(world_.recorder.reports().empty());
}

// Map music does not fade in: the next frame's sound update puts the new
// BGM and BGS at their volumes and cuts off the music the map had before.
TEST_F(MapMusicTest, TheMusicJumpsToItsVolumeInTheNextFrame) {
  RecordingSoundCalls sound;
  StartWithFieldAndWind();
  g_SystemState.bgmVolume = 80;
  g_SystemState.bgsVolume = 50;
  MapEntry entry = EntryFor(kFirstMapFile);
  entry.bgm = kTownBgm;  // its volume item is 50
  entry.bgs = kWindBgs;
  world_.AddMapEntry(1, entry);
  sound.Take();
  PlayMapMusic();
  const SoundManager& m = g_SoundManager;
  EXPECT_EQ(m.BgmFadeLength, 1);
  EXPECT_EQ(m.BgmFadeLeft, 0);
  EXPECT_EQ(m.BgmVolume, 40);  // 80 % of 50
  EXPECT_EQ(m.BgsFadeLength, 1);
  EXPECT_EQ(m.BgsFadeLeft, 0);
  EXPECT_EQ(m.BgsVolume, 50);  // 50 % of the entry's 100
  EXPECT_EQ(g_SystemState.soundValues[0], 50);
  EXPECT_EQ(g_SystemState.soundValues[3], 100);
  sound.Take();
  g_SoundManager.UpdateSounds();
  // Volumes on the sound layer's scale of 2.5 a percent.
  EXPECT_EQ(sound.Take(),
            (Trace{"Volume 0 101", "Volume 100 103", "Stop 101 0", "Delete 101", "Volume 125 102"}));
  EXPECT_EQ(m.BgmFadeLeft, -1);
  EXPECT_EQ(m.BgsFadeLeft, -1);

  // A file-name start plays at the volume of the name's lines, 100 without.
  entry.bgm = -3;
  entry.bgmFile = "BGM/Field.ogg\n60\n100";
  world_.AddMapEntry(1, entry);
  PlayMapMusic();
  EXPECT_EQ(g_CurrentBgmVolume, 60);
  EXPECT_EQ(m.BgmVolume, 48);  // 80 % of 60
  EXPECT_EQ(g_SystemState.soundValues[0], 60);
  entry.bgmFile = "BGM/Town.ogg";
  world_.AddMapEntry(1, entry);
  PlayMapMusic();
  EXPECT_EQ(g_CurrentBgmVolume, 100);
  EXPECT_EQ(m.BgmVolume, 80);
  EXPECT_EQ(g_SystemState.soundValues[0], 100);
}

}  // namespace
