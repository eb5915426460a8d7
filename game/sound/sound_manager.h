#pragma once
// The game's sound manager: the BGM, BGS and sound effects named by the game
// data. So far only its record of the current BGM and BGS, which the system
// variables read and write; loading and playing come with the rest of game
// sound.

#include <cstdint>
#include <map>

// The current BGM or BGS as the manager keeps it. A fade moves the volume
// from the starting to the target volume over the fade length in frames.
struct CurrentSound {
  // The sound handle playing; -1 none.
  std::int32_t handle = -1;
  std::int32_t targetVolume = 100;
  std::int32_t startVolume = 100;
  std::int32_t previousVolume = 100;
  // Negative while no fade runs.
  std::int32_t fadeStep = -1;
  std::int32_t fadeLength = 0;
  std::int32_t frequencyPercent = 100;
  // The frequency in Hz last asked of the playing sound; 0 none.
  std::int32_t requestedFrequency = 0;
};

struct SoundManager {
  // Sets the frequency of `sound` to its base frequency x percent / 100
  // when its handle has a base frequency. Sounds are not played yet, so the
  // frequency is only recorded in `requestedFrequency`.
  void ApplyFrequencyPercent(CurrentSound& sound, std::int32_t percent);

  CurrentSound bgm;
  CurrentSound bgs;
  // Base frequency in Hz of each loaded sound, by handle.
  std::map<std::int32_t, std::int32_t> baseFrequencies;
  // The current BGM is a MIDI file played by the outside MIDI player.
  std::uint8_t bgmIsMidi = 0;
  std::int32_t midiState = 0;
};

extern SoundManager g_SoundManager;

// The current BGM and BGS volumes in percent, as the sound commands and the
// system variables last set them.
extern std::int32_t g_CurrentBgmVolume;
extern std::int32_t g_CurrentBgsVolume;
