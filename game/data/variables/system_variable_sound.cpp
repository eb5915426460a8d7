// System variables 95-98, 100 and 101: the volume and frequency of the
// current BGM and BGS, and the master volumes.

#include <algorithm>

#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_manager.h"

namespace {

// The volume changes over a few frames rather than at once.
constexpr std::int32_t kVolumeWriteFadeFrames = 3;

std::int32_t Percent(std::int32_t value, std::int32_t percent) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * percent / 100);
}

// The members of the current BGM or BGS that the writes move.
struct CurrentSoundFields {
  std::int32_t& fadeLeft;
  std::int32_t& fadeLength;
  std::int32_t& volume;
  std::int32_t& startVolume;
  std::int32_t& oldVolume;
  std::int32_t& tempo;
  std::int32_t& handle;
  std::int32_t& entryVolume;
};

CurrentSoundFields FieldsOf(bool bgs) {
  SoundManager& m = g_SoundManager;
  if (bgs)
    return {m.BgsFadeLeft,  m.BgsFadeLength, m.BgsVolume, m.BgsStartVolume,
            m.OldBgsVolume, m.BgsTempo,      m.Bgs,       g_CurrentBgsVolume};
  return {m.BgmFadeLeft,  m.BgmFadeLength, m.BgmVolume, m.BgmStartVolume,
          m.OldBgmVolume, m.BgmTempo,      m.Bgm,       g_CurrentBgmVolume};
}

}  // namespace

void WriteCurrentSoundVolume(const SystemState& state, bool bgs, std::int32_t value) {
  CurrentSoundFields sound = FieldsOf(bgs);
  if (sound.fadeLeft < 0) {
    sound.fadeLeft = kVolumeWriteFadeFrames;
    sound.fadeLength = kVolumeWriteFadeFrames;
  }
  sound.startVolume = sound.volume;
  sound.oldVolume = sound.volume;
  sound.volume = Percent(value, bgs ? state.bgsVolume : state.bgmVolume);
  // The current volume belongs to the running game, whatever store asks.
  g_SystemState.soundValues[bgs ? 3 : 0] = value;
  sound.entryVolume = value;
}

std::int32_t ReadSoundFrequency(bool bgs) { return FieldsOf(bgs).tempo; }

void WriteSoundFrequency(bool bgs, std::int32_t value) {
  CurrentSoundFields sound = FieldsOf(bgs);
  sound.tempo = value;
  if (!bgs && g_SoundManager.BgmIsMidi) {
    g_SoundCalls.MidiSetMasterTempo(static_cast<float>(value * 0.01));
    return;
  }
  const auto base = g_SoundManager.BaseFrequency.find(sound.handle);
  const std::int32_t hertz = base == g_SoundManager.BaseFrequency.end() ? 0 : base->second;
  g_SoundCalls.SetFrequency(Percent(value, hertz), sound.handle);
}

void WriteMasterVolume(SystemState& state, bool bgs, std::int32_t value) {
  if (&state == &g_SystemState) {
    CurrentSoundFields sound = FieldsOf(bgs);
    if (sound.fadeLeft < 0) {
      sound.fadeLeft = 0;
      sound.fadeLength = 1;
    }
    sound.startVolume = sound.volume;
    sound.volume = Percent(value, sound.entryVolume);
  }
  (bgs ? state.bgsVolume : state.bgmVolume) = std::max(value, 0);
}
