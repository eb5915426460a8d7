// Starting the music of the system state again: after the title, and after
// a load, whose state names the BGM and BGS the game was saved with. A
// sound that was played by file name is saved as its name and settings (its
// spare entry is not part of the save) and goes back into a spare entry.

#include <string>

#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"

namespace {

// What a save holds for a BGM or BGS played by file name.
constexpr std::int32_t kSavedByFileName = -3;
// No entry counts as current while the music starts again: the saved one is
// a new request even where the state named it as playing, so it sounds.
constexpr std::int32_t kNoCurrentEntry = -100;
constexpr std::int32_t kRestartFadeFrames = 20;

}  // namespace

void SoundManager::RestartSavedSounds() {
  const std::int32_t bgm = g_SystemState.currentBgm;
  const std::int32_t bgs = g_SystemState.currentBgs;
  g_SystemState.currentBgm = kNoCurrentEntry;
  g_SystemState.currentBgs = kNoCurrentEntry;
  const auto& values = g_SystemState.soundValues;
  const std::int32_t bgmEntry =
      EntryForSavedSound(kSoundBgm, bgm, g_SystemState.bgmName, {values[0], values[1], values[2]});
  const std::int32_t bgsEntry =
      EntryForSavedSound(kSoundBgs, bgs, g_SystemState.bgsName, {values[3], values[4], values[5]});
  PlaySound(kSoundBgm, bgmEntry, kRestartFadeFrames, 0, -1);
  PlaySound(kSoundBgs, bgsEntry, kRestartFadeFrames, 0, -1);
}

std::int32_t SoundManager::EntryForSavedSound(std::int32_t kind, std::int32_t entry, const std::string& fileName,
                                              const SpareEntrySettings& settings) {
  const std::int32_t spare = FirstSpareSoundEntry(kind);
  if (entry != kSavedByFileName && entry < spare) return entry;
  if (fileName.empty()) return -1;
  WriteSpareEntry(kind, spare, fileName, settings);
  LoadSoundFile(fileName, kind, spare);
  EntrySounds[static_cast<std::size_t>(kind)][spare] = CachedFileSound(kind, fileName);
  // The next sound played by file name takes the spare entry after it.
  AdvanceSpareCursor(kind);
  return spare;
}
