#pragma once
// The game's sound manager: the BGM, BGS and sound effects that the game
// data names by system-database entry. So far only the state that event
// commands and the system variables read and write; loading, playing, fading
// and the MIDI player come with the rest of game sound.

#include <array>
#include <cstdint>
#include <map>

// Sound kinds, in the order of the system database's sound types 1-3.
enum SoundKind : std::int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };
inline constexpr std::size_t kSoundKindCount = 3;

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
  // The sound handle loaded for a system-database entry, per BGM and BGS.
  std::map<std::int32_t, std::int32_t> bgmHandles;
  std::map<std::int32_t, std::int32_t> bgsHandles;
  // The current BGM is a MIDI file, played by the outside MIDI player.
  std::uint8_t bgmIsMidi = 0;
  // What the MIDI file-information query is asked with.
  std::int32_t midiArgument = 0;
  std::int32_t midiState = 0;
  // Per kind, the entries of the sound type that the game data fills; the
  // ten spare entries that playing by file name writes come after them.
  std::array<std::int32_t, kSoundKindCount> regularEntryCounts{};
};

extern SoundManager g_SoundManager;

// The current BGM and BGS volumes in percent, as the sound commands and the
// system variables last set them.
extern std::int32_t g_CurrentBgmVolume;
extern std::int32_t g_CurrentBgsVolume;
