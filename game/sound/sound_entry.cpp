/*
 * Turns a sound kind and an entry number into lookups in the system database and holds the
 * arithmetic for fades and volumes. A kind becomes a database type by adding kFirstSoundDbType. No
 * state is kept here, so a change to the database or the Game.ini setting counts from the next
 * call.
 */
#include "game/sound/sound_entry.h"

#include <algorithm>
#include <limits>

#include "game/data/database/database.h"
#include "game/shell/files/game_ini.h"
#include "game/sound/sound_manager.h"

namespace sound_entry {

namespace {

// SEandBGM: bit 0 sound effects, bit 1 BGM and BGS.
constexpr std::int32_t kSoundEffectsOn = 1;
constexpr std::int32_t kMusicOn = 2;

}  // namespace

std::int32_t Number(std::int32_t kind, std::int32_t id, std::int32_t item) {
  if (id < 0) return 0;
  return g_SystemDatabase.DbGetInt(kind + kFirstSoundDbType, id, item);
}

std::string FileName(std::int32_t kind, std::int32_t id) {
  if (id < 0) return {};
  return g_SystemDatabase.DbGetString(kind + kFirstSoundDbType, id, kFileItem);
}

std::int32_t PercentOr100(std::int32_t value) { return value == 0 ? 100 : value; }

// Only 1, 2 and 3 switch anything on; 7 has both bits set but counts as off. With 2, a sound
// effect gives 2 & 1 = 0 and stays silent, while BGM and BGS pass.
bool KindSwitchedOn(std::int32_t kind) {
  const std::int32_t setting = g_GameIni.SEandBGM;
  if (setting != 3 && setting != kSoundEffectsOn && setting != kMusicOn) return false;
  return (setting & (kind == kSoundSe ? kSoundEffectsOn : kMusicOn)) != 0;
}

std::int32_t FadeFrames(std::int32_t fade) {
  if (fade < 0) return 1;
  return fade == std::numeric_limits<std::int32_t>::max() ? fade : fade + 1;
}

// The product is formed in 64 bits so that it cannot overflow before the division: 33 at 50
// percent gives 16.
std::int32_t Percent(std::int32_t value, std::int32_t percent) {
  const std::int64_t product = static_cast<std::int64_t>(value) * percent / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t LayerVolume(double percent, double scale) {
  const double volume = percent * scale;
  // The layer clamps to 0-255 itself; this only keeps the conversion defined.
  return static_cast<std::int32_t>(std::clamp(volume, -1.0e9, 1.0e9));
}

std::int32_t EntryCount(std::int32_t kind) {
  return std::max(0, g_SystemDatabase.DbGetDataCount(kind + kFirstSoundDbType));
}

}  // namespace sound_entry
