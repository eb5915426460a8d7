// The current map's BGM and BGS, as its entry in the system database's map
// list names them, started through the sound manager. Map music jumps to its
// volume at once: the manager's fade is cut to a single frame.

#include <array>
#include <cstdint>
#include <string>

#include "game/data/database/database.h"
#include "game/scene/current_map.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"

namespace {

constexpr std::int32_t kMapListType = 0;
// The entry value that takes the sound from the file-name item.
constexpr std::int32_t kSoundFromFileName = -3;
constexpr std::int32_t kMapMusicFadeFrames = 5;
// What a file-name start is given before the name's own lines override it.
constexpr std::int32_t kFileNameLoopStart = 0;
constexpr std::int32_t kFileNameVolume = 100;
constexpr std::int32_t kFileNameTempo = 100;
constexpr std::int32_t kStartAtTheTop = 0;
constexpr std::int32_t kNoTag = -1;

// One kind's items of the map list and the sound manager's members that
// carry its volume.
struct MapSound {
  SoundKind kind;
  std::int32_t entryItem;
  std::int32_t fileItem;
  std::int32_t& fadeLeft;
  std::int32_t& fadeLength;
  std::int32_t& startVolume;
  std::int32_t& volume;         // the manager's target volume
  std::int32_t& entryVolume;    // percent, as the sound commands last set it
  std::int32_t& masterVolume;   // the system state's volume of the kind
  std::int32_t& playingVolume;  // what the system variables and saves read
};

void PlayEntry(SoundKind kind, std::int32_t entry) {
  g_SoundManager.PlaySound(kind, entry, kMapMusicFadeFrames, kStartAtTheTop, kNoTag);
}

void StartMapSound(const MapSound& sound, std::int32_t mapId) {
  const std::int32_t value = g_SystemDatabase.DbGetInt(kMapListType, mapId, sound.entryItem);
  const std::int32_t items = g_SystemDatabase.DbGetItemCount(kMapListType);
  if (value == kSoundFromFileName && items > sound.fileItem) {
    const std::string fileName = g_SystemDatabase.DbGetString(kMapListType, mapId, sound.fileItem);
    const std::int32_t entry =
        g_SoundManager.PlaySoundByFileName(fileName, sound.kind, kMapMusicFadeFrames, kFileNameLoopStart,
                                           kFileNameVolume, kFileNameTempo, kStartAtTheTop);
    const bool handled = entry == kSoundAlreadyHandled;
    // A BGS that was itself started by file name keeps playing.
    const bool play =
        sound.kind == kSoundBgm ? !handled : !(handled && g_SystemState.currentBgs == kSoundFromFileName);
    if (play) PlayEntry(sound.kind, entry);
    // The volume the file-name start took (from the name's lines or the
    // argument).
    sound.entryVolume = g_RunState.mapMusicValue;
  } else if (value >= -1) {
    PlayEntry(sound.kind, value);  // -1 stops the sound
  }
  sound.fadeLength = 1;
  sound.fadeLeft = 0;
  sound.startVolume = sound.volume;
  sound.volume = sound.masterVolume * sound.entryVolume / 100;
  sound.playingVolume = sound.entryVolume;
}

}  // namespace

void PlayMapMusic() {
  const std::int32_t mapId = g_CurrentMap.mapId;
  SoundManager& manager = g_SoundManager;
  const std::array<MapSound, 2> sounds{{
      {kSoundBgm, 1, 5, manager.BgmFadeLeft, manager.BgmFadeLength, manager.BgmStartVolume, manager.BgmVolume,
       g_CurrentBgmVolume, g_SystemState.bgmVolume, g_SystemState.soundValues[0]},
      {kSoundBgs, 2, 6, manager.BgsFadeLeft, manager.BgsFadeLength, manager.BgsStartVolume, manager.BgsVolume,
       g_CurrentBgsVolume, g_SystemState.bgsVolume, g_SystemState.soundValues[3]},
  }};
  for (const MapSound& sound : sounds) StartMapSound(sound, mapId);
}
