// The per-frame update: the volumes of a cross-fade frame by frame, the
// volume scale of old and new game data, a frame step of 2, the MIDI
// player's master volume and the sound-effect instances.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/sound_manager.h"
#include "tests/game/sound/sound_test_fixture.h"

namespace sound_test {
namespace {

using game_test_support::SetSoundEntry;
using Trace = std::vector<std::string>;

// Two BGM entries at 100 percent; BGM 0 is playing at full volume (handle
// 101) when the test starts.
class CrossFade {
 public:
  explicit CrossFade(game_test_support::RecordingSoundCalls& sound) : sound_(sound) {
    SetSoundEntry(kSoundBgm, 0, {"BGM/a.ogg", 100, 0, 0});
    SetSoundEntry(kSoundBgm, 1, {"BGM/b.ogg", 100, 0, 0});
    WriteGameFile("Data/BGM/a.ogg", "first");
    WriteGameFile("Data/BGM/b.ogg", "second");
    g_SoundManager.PlaySound(kSoundBgm, 0, 0, 0, -1);
    g_SoundManager.UpdateSounds();
    g_SoundManager.UpdateSounds();
    sound_.Take();
  }

  // The calls of each update until the fade has ended (and one more).
  std::vector<Trace> Updates(std::int32_t count) {
    std::vector<Trace> updates;
    for (std::int32_t i = 0; i < count; ++i) {
      g_SoundManager.UpdateSounds();
      updates.push_back(sound_.Take());
    }
    return updates;
  }

 private:
  game_test_support::RecordingSoundCalls& sound_;
};

Trace Volumes(std::int32_t oldVolume, std::int32_t newVolume) {
  return {"Volume " + std::to_string(oldVolume) + " 101", "Volume " + std::to_string(newVolume) + " 102"};
}

struct VersionCase {
  const char* name;
  std::int16_t version;
  // The layer volumes of the new and the old BGM at each of the 7 updates.
  std::vector<std::int32_t> fadingIn;
  std::vector<std::int32_t> fadingOut;
};

class FadeVersionTest : public ::testing::TestWithParam<VersionCase> {};

// A fade of 5 frames (N = 6) at frame step 1: the new BGM goes 0, 16, 33,
// 50, 66, 83, 100 percent, the old one the reverse; on the seventh update
// the old one is freed.
TEST_P(FadeVersionTest, SixFrameCrossFade) {
  const VersionCase& c = GetParam();
  game_test_support::ReportRecorder recorder;
  game_test_support::RecordingSoundCalls sound(20, c.version);
  CrossFade fade(sound);
  g_SoundManager.PlaySound(kSoundBgm, 1, 5, 0, -1);
  sound.Take();
  const std::vector<Trace> updates = fade.Updates(8);
  for (std::size_t frame = 0; frame < 7; ++frame) {
    Trace expected = Volumes(c.fadingOut[frame], c.fadingIn[frame]);
    if (frame == 6) expected.insert(expected.end(), {"Stop 101 0", "Delete 101"});
    EXPECT_EQ(updates[frame], expected) << "update " << frame + 1;
  }
  EXPECT_EQ(updates[7], Trace{});
  EXPECT_EQ(g_SoundManager.OldBgm, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, FadeVersionTest,
                         ::testing::Values(VersionCase{"Version211ScalesBy2point5",
                                                       211,
                                                       {0, 40, 82, 125, 165, 207, 250},
                                                       {250, 207, 165, 125, 82, 40, 0}},
                                           VersionCase{"Version210KeepsPercent",
                                                       210,
                                                       {0, 16, 33, 50, 66, 83, 100},
                                                       {100, 83, 66, 50, 33, 16, 0}}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

class SoundUpdateTest : public SoundTest {};

// At 30 frames a second each update is two frames of 1/60 s: a fade of 5
// ends after 4 updates (L 6, 4, 2, 0).
TEST_F(SoundUpdateTest, FrameStepTwoEndsAFadeOfFiveInFourUpdates) {
  g_FrameStep = 2;
  CrossFade fade(sound_);
  g_SoundManager.PlaySound(kSoundBgm, 1, 5, 0, -1);
  Take();
  const std::vector<Trace> updates = fade.Updates(5);
  EXPECT_EQ(updates[0], Volumes(250, 0));
  EXPECT_EQ(updates[1], Volumes(165, 82));
  EXPECT_EQ(updates[2], Volumes(82, 165));
  EXPECT_EQ(updates[3], (Trace{"Volume 0 101", "Volume 250 102", "Stop 101 0", "Delete 101"}));
  EXPECT_EQ(updates[4], Trace{});
}

TEST_F(SoundUpdateTest, FrameStepTwoStartsASoundEffectOfDelay30OnTheSixteenthUpdate) {
  g_FrameStep = 2;
  SetSoundEntry(kSoundSe, 0, {"SE/s.wav", 0, 0, 0});
  WriteGameFile("Data/SE/s.wav", "effect");
  g_SoundManager.PlaySound(kSoundSe, 0, 30, 0, 0);
  Take();
  std::int32_t startedOn = 0;
  for (std::int32_t update = 1; update <= 20 && startedOn == 0; ++update) {
    g_SoundManager.UpdateSounds();
    const Trace calls = Take();
    if (std::find(calls.begin(), calls.end(), "Play 101 1 1") != calls.end()) startedOn = update;
  }
  EXPECT_EQ(startedOn, 16);
}

// A MIDI BGM at 100 percent fading in over one frame: first the mixed
// volume 0, then 100, shaped for old and new game data.
struct MidiVolumeCase {
  const char* name;
  std::int16_t version;
  std::int32_t atZero;
  std::int32_t atFull;
};

class MidiVolumeTest : public ::testing::TestWithParam<MidiVolumeCase> {};

TEST_P(MidiVolumeTest, FollowsTheFade) {
  const MidiVolumeCase& c = GetParam();
  game_test_support::ReportRecorder recorder;
  game_test_support::RecordingSoundCalls sound(20, c.version);
  SetSoundEntry(kSoundBgm, 0, {"BGM/tune.mid", 0, 0, 0});
  WriteGameFile("Data/BGM/tune.mid", "MThd");
  g_SoundManager.PlaySound(kSoundBgm, 0, 0, 0, -1);
  EXPECT_EQ(sound.Take(), (Trace{"MidiAdd 4 1 1", "MidiVolume -127", "MidiTempo 100", "MidiPlay 1 1 0 0 0"}));
  g_SoundManager.UpdateSounds();
  g_SoundManager.UpdateSounds();
  EXPECT_EQ(sound.Take(),
            (Trace{"MidiVolume " + std::to_string(c.atZero), "MidiVolume " + std::to_string(c.atFull)}));
}

INSTANTIATE_TEST_SUITE_P(Versions, MidiVolumeTest,
                         ::testing::Values(MidiVolumeCase{"Version211", 211, -125, -12},
                                           MidiVolumeCase{"Version210", 210, -69, -6}),
                         [](const ::testing::TestParamInfo<MidiVolumeCase>& info) {
                           return info.param.name;
                         });

TEST_F(SoundUpdateTest, AMidiBgmAtVolumeZeroPausesAtTheEndOfItsFadeAndResumesLater) {
  SetSoundEntry(kSoundBgm, 0, {"BGM/tune.mid", 0, 0, 0});
  WriteGameFile("Data/BGM/tune.mid", "MThd");
  g_SystemState.bgmVolume = 0;
  g_SoundManager.PlaySound(kSoundBgm, 0, 0, 0, -1);
  EXPECT_EQ(Take(),
            (Trace{"MidiAdd 4 1 1", "MidiVolume -127", "MidiTempo 100", "MidiPlay 1 1 0 0 0", "MidiPause"}));
  g_SoundManager.UpdateSounds();
  g_SoundManager.UpdateSounds();
  EXPECT_EQ(Take(), Trace{"MidiVolume -125"});
  // The master volume set back to 100 percent fades the music in again.
  g_SoundManager.BgmVolume = 100;
  g_SoundManager.BgmFadeLeft = 0;
  g_SoundManager.BgmFadeLength = 1;
  g_SystemState.bgmVolume = 100;
  g_SoundManager.UpdateSounds();
  EXPECT_EQ(Take(), (Trace{"MidiRestart", "MidiVolume -12"}));
}

// Without the MIDI player a MIDI BGM is silence: the music before it fades
// out over the fade's frames (2 + 1) and is freed, and the MIDI entry is
// the current one.
TEST_F(SoundUpdateTest, WithoutAMidiPlayerAMidiBgmFadesThePreviousMusicOut) {
  g_MidiAvailable = 0;
  SetSoundEntry(kSoundBgm, 2, {"BGM/field.mid", 0, 0, 0});
  WriteGameFile("Data/BGM/field.mid", "MThd");
  CrossFade fade(sound_);
  g_SoundManager.PlaySound(kSoundBgm, 2, 2, 0, -1);
  EXPECT_EQ(Take(), Trace{});
  EXPECT_EQ(fade.Updates(5), (std::vector<Trace>{{"Volume 250 101"},
                                                 {"Volume 165 101"},
                                                 {"Volume 82 101"},
                                                 {"Volume 0 101", "Stop 101 0", "Delete 101"},
                                                 {}}));
  EXPECT_EQ(g_SystemState.currentBgm, 2);
  EXPECT_EQ(g_SystemState.bgmName, "BGM/field.mid");
}

TEST_F(SoundUpdateTest, APendingInstanceBeforeAFinishedOneStepsTwiceWhenThatIsRemoved) {
  SetSoundEntry(kSoundSe, 0, {"SE/a.wav", 0, 0, 0});
  SetSoundEntry(kSoundSe, 1, {"SE/b.wav", 0, 0, 0});
  WriteGameFile("Data/SE/a.wav", "a");
  WriteGameFile("Data/SE/b.wav", "b");
  g_SoundManager.PlaySound(kSoundSe, 0, 5, 0, -1);  // a copy, pending
  g_SoundManager.PlaySound(kSoundSe, 1, 0, 0, 0);   // started this frame
  const std::int32_t pending = g_SoundManager.SeInstances.handles[0];
  const std::int32_t started = g_SoundManager.SeInstances.handles[1];
  Take();
  g_SoundManager.UpdateSounds();
  EXPECT_EQ(Take(), (Trace{"Stop " + std::to_string(pending) + " 0", "Stop " + std::to_string(started) + " 0",
                           "Play " + std::to_string(started) + " 1 1"}));
  EXPECT_EQ(g_SoundManager.SeInstances.delays, (std::vector<std::int32_t>{4, -1}));
  // The started one has finished: removed, and the pending one steps again.
  g_SoundManager.UpdateSounds();
  EXPECT_EQ(g_SoundManager.SeInstances.delays, std::vector<std::int32_t>{2});
  EXPECT_EQ(g_SoundManager.SeInstances.handles, std::vector<std::int32_t>{pending});
}

TEST_F(SoundUpdateTest, AStopRequestEndsTheUpdateForThatFrame) {
  SetSoundEntry(kSoundSe, 0, {"SE/a.wav", 0, 0, 0});
  WriteGameFile("Data/SE/a.wav", "a");
  g_SoundManager.PlaySound(kSoundSe, 0, 0, 0, 3);
  g_SoundManager.PlaySound(kSoundSe, -1, 0, 0, 3);  // delay 0: stops at once
  EXPECT_EQ(g_SoundManager.SeInstances.size(), 0u);
  g_SoundManager.PlaySound(kSoundSe, -1, 1, 0, 3);  // a stop request after a frame
  g_SoundManager.PlaySound(kSoundSe, 0, 0, 0, 3);
  Take();
  g_SoundManager.UpdateSounds();  // steps the request to 0; starts the sound
  g_SoundManager.UpdateSounds();  // carries out the request
  const Trace calls = Take();
  EXPECT_EQ(calls.back(), "Delete 103");
  EXPECT_EQ(g_SoundManager.SeInstances.size(), 0u);
}

}  // namespace
}  // namespace sound_test
