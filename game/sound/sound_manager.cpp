#include "game/sound/sound_manager.h"

SoundManager g_SoundManager;
std::int32_t g_CurrentBgmVolume = 100;
std::int32_t g_CurrentBgsVolume = 100;

void SoundManager::ApplyFrequencyPercent(CurrentSound& sound, std::int32_t percent) {
  sound.frequencyPercent = percent;
  const auto base = baseFrequencies.find(sound.handle);
  if (base == baseFrequencies.end()) return;
  sound.requestedFrequency =
      static_cast<std::int32_t>(static_cast<std::int64_t>(base->second) * percent / 100);
}
