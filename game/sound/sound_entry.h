#pragma once
// What the sound manager reads of the game's settings and sound entries:
// the items of a system-database sound entry, the Game.ini switch of what
// may sound, the fade counter of a fade argument and the percent
// arithmetic. Shared by the manager's files only.

#include <cstdint>
#include <string>

namespace sound_entry {

enum SoundItem : std::int32_t { kFileItem = 0, kVolumeItem = 1, kTempoItem = 2, kLoopItem = 3 };

// Item `item` of entry `id` of `kind`; 0 for a negative entry.
std::int32_t Number(std::int32_t kind, std::int32_t id, std::int32_t item);
// The file name of entry `id`; empty for a negative entry.
std::string FileName(std::int32_t kind, std::int32_t id);
// The number, 0 read as 100.
std::int32_t PercentOr100(std::int32_t value);

// Game.ini's SEandBGM lets this kind sound.
bool KindSwitchedOn(std::int32_t kind);

// A fade's frames left and length for a fade argument: fade + 1, at least 1.
std::int32_t FadeFrames(std::int32_t fade);

// value x percent / 100, truncating toward zero.
std::int32_t Percent(std::int32_t value, std::int32_t percent);

// A percentage as a sound-layer volume.
std::int32_t LayerVolume(double percent, double scale);

// The data count of the system-database type of `kind` (0 when it has none).
std::int32_t EntryCount(std::int32_t kind);

}  // namespace sound_entry
