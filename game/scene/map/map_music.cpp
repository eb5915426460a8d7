// The current map's BGM and BGS, as its entry in the system database's map
// list names them.
//
// The sound manager does not play sounds yet: the requests are noted in the
// layer's call record ("PlaySound kind entry" and "PlaySoundByFileName kind
// name"), where tests read them, until game sound takes them over.

#include <array>
#include <cstdint>
#include <string>

#include "game/data/database/database.h"
#include "game/scene/current_map.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/core/system/RzCallTrace.h"

namespace {

constexpr std::int32_t kMapListType = 0;
// The entry value that takes the sound from the file-name item.
constexpr std::int32_t kSoundFromFileName = -3;
// What a file-name start gives for the name that resets the sound.
constexpr std::int32_t kSoundReset = -10;
constexpr std::int32_t kMapMusicFadeFrames = 5;
// The volume a file-name start plays at.
constexpr std::int32_t kFileNameVolume = 100;

struct MapSound {
  SoundKind kind;
  std::int32_t entryItem;
  std::int32_t fileItem;
  CurrentSound& managed;
  std::int32_t& currentVolume;   // percent, as the sound commands last set it
  std::int32_t& masterVolume;    // the system state's volume of the kind
  std::int32_t& reportedVolume;  // what the system variables read
};

void NotePlaySound(SoundKind kind, std::int32_t entry) {
  if (!RuZiv::CallTrace_IsRecording()) return;
  const std::string call = "PlaySound " + std::to_string(kind) + " " + std::to_string(entry) + " " +
                           std::to_string(kMapMusicFadeFrames);
  RuZiv::CallTrace_Record(call.c_str());
}

// Starts a sound by file name; the entry it was given, or kSoundReset.
std::int32_t NotePlaySoundByFileName(SoundKind kind, const std::string& fileName) {
  if (RuZiv::CallTrace_IsRecording()) {
    const std::string call = "PlaySoundByFileName " + std::to_string(kind) + " " + fileName;
    RuZiv::CallTrace_Record(call.c_str());
  }
  return fileName == "INITIALIZE" ? kSoundReset : g_SoundManager.regularEntryCounts[kind];
}

void StartMapSound(const MapSound& sound, std::int32_t mapId) {
  const std::int32_t value = g_SystemDatabase.DbGetInt(kMapListType, mapId, sound.entryItem);
  const std::int32_t items = g_SystemDatabase.DbGetItemCount(kMapListType);
  if (value == kSoundFromFileName && items > sound.fileItem) {
    const std::string fileName = g_SystemDatabase.DbGetString(kMapListType, mapId, sound.fileItem);
    const std::int32_t entry = NotePlaySoundByFileName(sound.kind, fileName);
    const bool reset = entry == kSoundReset;
    const bool play =
        sound.kind == kSoundBgm ? !reset : !(reset && g_SystemState.currentBgs == kSoundFromFileName);
    if (play) NotePlaySound(sound.kind, entry);
    sound.currentVolume = kFileNameVolume;
  } else if (value >= -1) {
    NotePlaySound(sound.kind, value);  // -1 stops the sound
  }
  // The volume moves to the kind's volume in one frame.
  sound.managed.fadeLength = 1;
  sound.managed.fadeStep = 0;
  sound.managed.startVolume = sound.managed.targetVolume;
  sound.managed.targetVolume = sound.masterVolume * sound.currentVolume / 100;
  sound.reportedVolume = sound.currentVolume;
}

}  // namespace

void PlayMapMusic() {
  const std::int32_t mapId = g_CurrentMap.mapId;
  const std::array<MapSound, 2> sounds{{
      {kSoundBgm, 1, 5, g_SoundManager.bgm, g_CurrentBgmVolume, g_SystemState.bgmVolume,
       g_SystemState.soundValues[0]},
      {kSoundBgs, 2, 6, g_SoundManager.bgs, g_CurrentBgsVolume, g_SystemState.bgsVolume,
       g_SystemState.soundValues[3]},
  }};
  for (const MapSound& sound : sounds) StartMapSound(sound, mapId);
}
