// The system variables that move the current BGM and BGS: their writes as
// the sound layer and the MIDI player see them, and the fades they start
// as the next sound update carries them out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "tests/game/sound/sound_test_fixture.h"

namespace sound_test {
namespace {

using game_test_support::SetSoundEntry;
using Trace = std::vector<std::string>;

class SoundSystemVariableTest : public SoundTest {
 protected:
  SoundSystemVariableTest() {
    SetSoundEntry(kSoundBgm, 0, {"BGM/a.ogg", 80, 0, 0});
    WriteGameFile("Data/BGM/a.ogg", "music");
    g_SoundManager.PlaySound(kSoundBgm, 0, 0, 0, -1);  // handle 101 at 80 percent
    g_SoundManager.UpdateSounds();
    g_SoundManager.UpdateSounds();
    Take();
  }
};

TEST_F(SoundSystemVariableTest, TheTempoOfTheBgmScalesItsOwnFrequency) {
  WriteSoundFrequency(false, 150);
  EXPECT_EQ(Take(), Trace{"Frequency 33075 101"});
  EXPECT_EQ(ReadSoundFrequency(false), 150);
  // A MIDI BGM hands the tempo to the MIDI player.
  g_SoundManager.BgmIsMidi = true;
  WriteSoundFrequency(false, 80);
  EXPECT_EQ(Take(), Trace{"MidiTempo 80"});
  EXPECT_EQ(ReadSoundFrequency(false), 80);
}

TEST_F(SoundSystemVariableTest, TheMasterVolumeMovesTheBgmInTheNextUpdate) {
  WriteMasterVolume(g_SystemState, false, 50);
  EXPECT_EQ(g_SystemState.bgmVolume, 50);
  g_SoundManager.UpdateSounds();
  // 50 percent of the entry's 80 is 40, 100 on the layer's scale.
  EXPECT_EQ(Take(), Trace{"Volume 100 101"});
}

TEST_F(SoundSystemVariableTest, TheCurrentVolumeFadesOverThreeFrames) {
  WriteCurrentSoundVolume(g_SystemState, false, 40);
  std::vector<Trace> updates;
  for (int i = 0; i < 5; ++i) {
    g_SoundManager.UpdateSounds();
    updates.push_back(Take());
  }
  // From 80 to 40 percent over L 3, 2, 1, 0 of N 3, each part truncated:
  // 0 + 80, 13 + 53, 26 + 26, 40 + 0 percent.
  EXPECT_EQ(updates,
            (std::vector<Trace>{
                {"Volume 200 101"}, {"Volume 165 101"}, {"Volume 130 101"}, {"Volume 100 101"}, {}}));
  EXPECT_EQ(g_SystemState.soundValues[0], 40);
}

}  // namespace
}  // namespace sound_test
