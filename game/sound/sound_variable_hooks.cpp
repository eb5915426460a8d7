// The sound's part of the system variables of the current BGM and BGS
// (95-98, 100 and 101): the sound manager's fields their writes move. Put in
// place while the program starts, before any variable is read: every
// program that links game_sound keeps this file (see its CMakeLists.txt).

#include "game/data/variables/live_game_hooks.h"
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

void FadeCurrentVolume(bool bgs, std::int32_t value, std::int32_t masterVolume) {
  CurrentSoundFields sound = FieldsOf(bgs);
  if (sound.fadeLeft < 0) {
    sound.fadeLeft = kVolumeWriteFadeFrames;
    sound.fadeLength = kVolumeWriteFadeFrames;
  }
  sound.startVolume = sound.volume;
  sound.oldVolume = sound.volume;
  sound.volume = Percent(value, masterVolume);
  sound.entryVolume = value;
}

std::int32_t ReadFrequency(bool bgs) { return FieldsOf(bgs).tempo; }

void WriteFrequency(bool bgs, std::int32_t value) {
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

void FadeToMasterVolume(bool bgs, std::int32_t masterVolume) {
  CurrentSoundFields sound = FieldsOf(bgs);
  if (sound.fadeLeft < 0) {
    sound.fadeLeft = 0;
    sound.fadeLength = 1;
  }
  sound.startVolume = sound.volume;
  sound.volume = Percent(masterVolume, sound.entryVolume);
}

int InstallSoundVariableHooks() {
  g_LiveGameHooks.sound = SoundVariableHooks{
      .fadeCurrentVolume = &FadeCurrentVolume,
      .readFrequency = &ReadFrequency,
      .writeFrequency = &WriteFrequency,
      .fadeToMasterVolume = &FadeToMasterVolume,
  };
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallSoundVariableHooks();

}  // namespace

// Named by game_sound's link options so that the linker keeps this file in
// every program that links the room, and with it the hooks above.
extern "C" const int Game_SoundVariableHooksAnchor = 0;
