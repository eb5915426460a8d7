// System variables 95-98, 100 and 101: the volume and frequency of the
// current BGM and BGS, and the master volumes.

#include <algorithm>

#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/system_state.h"
#include "game/sound/midi_bridge.h"
#include "game/sound/sound_manager.h"

namespace {

// The volume changes over a few frames rather than at once.
constexpr std::int32_t kVolumeWriteFadeFrames = 3;

CurrentSound& SoundOf(bool bgs) { return bgs ? g_SoundManager.bgs : g_SoundManager.bgm; }

std::int32_t Percent(std::int32_t value, std::int32_t percent) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * percent / 100);
}

}  // namespace

void WriteCurrentSoundVolume(const SystemState& state, bool bgs, std::int32_t value) {
  CurrentSound& sound = SoundOf(bgs);
  if (sound.fadeStep < 0) {
    sound.fadeStep = kVolumeWriteFadeFrames;
    sound.fadeLength = kVolumeWriteFadeFrames;
  }
  sound.startVolume = sound.targetVolume;
  sound.previousVolume = sound.targetVolume;
  sound.targetVolume = Percent(value, bgs ? state.bgsVolume : state.bgmVolume);
  // The current volume belongs to the running game, whatever store asks.
  g_SystemState.soundValues[bgs ? 3 : 0] = value;
  (bgs ? g_CurrentBgsVolume : g_CurrentBgmVolume) = value;
}

std::int32_t ReadSoundFrequency(bool bgs) { return SoundOf(bgs).frequencyPercent; }

void WriteSoundFrequency(bool bgs, std::int32_t value) {
  if (!bgs && g_SoundManager.bgmIsMidi != 0) {
    g_SoundManager.bgm.frequencyPercent = value;
    g_SoundManager.midiState = -1;
    GetMidiBridge()->MidiSetMasterTempo(static_cast<float>(value * 0.01));
    return;
  }
  g_SoundManager.ApplyFrequencyPercent(SoundOf(bgs), value);
}

void WriteMasterVolume(SystemState& state, bool bgs, std::int32_t value) {
  if (&state == &g_SystemState) {
    CurrentSound& sound = SoundOf(bgs);
    if (sound.fadeStep < 0) {
      sound.fadeStep = 0;
      sound.fadeLength = 1;
    }
    sound.startVolume = sound.targetVolume;
    sound.targetVolume = Percent(value, bgs ? g_CurrentBgsVolume : g_CurrentBgmVolume);
  }
  (bgs ? state.bgsVolume : state.bgmVolume) = std::max(value, 0);
}
