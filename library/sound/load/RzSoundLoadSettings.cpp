// The global load settings and their setters.

#include "library/sound/load/RzSoundLoadSettings.h"

namespace RuZiv {

namespace {

// Keeps the global load settings, which the setters change and Sound_GetLoadSettings copies out.
// Sound_ResetLoadSettings has to run before the first load, because the zeroed start state has
// rates of 0.
constexpr std::int32_t kDefaultVorbisBytesPerSample = 2;

SoundLoadSettings g_LoadSettings = {};

}  // namespace

void Sound_ResetLoadSettings() {
  g_LoadSettings = {};
  g_LoadSettings.dataType = kSoundDataMemory;
  g_LoadSettings.pitchRate = 1.0f;
  g_LoadSettings.stretchRate = 1.0f;
  g_LoadSettings.vorbisBytesPerSample = kDefaultVorbisBytesPerSample;
}

int Sound_GetLoadSettings(SoundLoadSettings* settings) {
  *settings = g_LoadSettings;
  settings->keepOnDeleteAll = 0;
  // The type changes in the copy alone, so the stored choice survives.
  if (settings->dataType == kSoundDataMemory && SoundLoadSettings_HasLoopRange(*settings) &&
      settings->ignoreLoopInfo == 0)
    settings->dataType = kSoundDataStreamMemory;
  return 0;
}

int Sound_SetLoadDataType(std::int32_t type) {
  // As unsigned, -1 becomes 4294967295, so one comparison rejects negative types too.
  if (static_cast<std::uint32_t>(type) > kSoundDataStreamFile) return -1;
  g_LoadSettings.dataType = type == kSoundDataMemoryAlias ? kSoundDataMemory : type;
  return 0;
}

int Sound_SetLoadIgnoreLoopInfo(std::int32_t flag) {
  g_LoadSettings.ignoreLoopInfo = flag;
  return 0;
}

}  // namespace RuZiv
