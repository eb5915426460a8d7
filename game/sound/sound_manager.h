#pragma once
// The game's sound manager: the BGM, BGS and sound effects that the game
// data names by system-database entry. So far only the state that event
// commands read; loading, playing, fading and the MIDI player come with the
// rest of game sound.

#include <array>
#include <cstdint>
#include <map>

// Sound kinds, in the order of the system database's sound types 1-3.
enum SoundKind : std::int32_t { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };
inline constexpr std::size_t kSoundKindCount = 3;

struct SoundManager {
  // The sound handle loaded for a system-database entry, per BGM and BGS.
  std::map<std::int32_t, std::int32_t> bgmHandles;
  std::map<std::int32_t, std::int32_t> bgsHandles;
  // The current BGM is a MIDI file, played by the outside MIDI player.
  std::uint8_t bgmIsMidi = 0;
  // What the MIDI file-information query is asked with.
  std::int32_t midiArgument = 0;
  // Per kind, the entries of the sound type that the game data fills; the
  // ten spare entries that playing by file name writes come after them.
  std::array<std::int32_t, kSoundKindCount> regularEntryCounts{};
};

extern SoundManager g_SoundManager;
