#pragma once
// The settings of a sound load: how the sound keeps its data, load-time
// pitch change and time stretch, the loop range and the converter choices.
// One global set is changed by the setters; every load works on a copy of
// it, taken when the load starts.

#include <cstdint>

namespace RuZiv {

// How a sound keeps its data.
enum SoundDataType : std::int32_t {
  // All PCM in the output buffers; becomes 2 for a looped or long sound.
  kSoundDataMemory = 0,
  // Stored as 0.
  kSoundDataMemoryAlias = 1,
  // The file image kept in memory, decoded while playing.
  kSoundDataStreamMemory = 2,
  // Decoded while playing straight from the file.
  kSoundDataStreamFile = 3,
};

struct SoundLoadSettings {
  std::int32_t keepOnDeleteAll;
  std::int32_t create3D;
  std::int32_t dataType;
  std::int32_t pitchChange;
  float pitchRate;
  std::int32_t timeStretch;
  float stretchRate;
  // A pair counts as set when start and end differ; milliseconds win.
  std::int64_t loopStartMs;
  std::int64_t loopStartSamples;
  std::int64_t loopEndMs;
  std::int64_t loopEndSamples;
  // 1: no loop range at all (no loop text file, no tags, no settings).
  std::int32_t ignoreLoopInfo;
  // Bit mask of converters to skip (see RzSoundConvert.h).
  std::int32_t converterDisable;
  // 1 or 2 bytes per sample from the Ogg Vorbis converter.
  std::int32_t vorbisBytesPerSample;
  std::int32_t vorbisDecoderChoice;
};

inline bool SoundLoadSettings_HasMsRange(const SoundLoadSettings& s) { return s.loopStartMs != s.loopEndMs; }
inline bool SoundLoadSettings_HasSampleRange(const SoundLoadSettings& s) {
  return s.loopStartSamples != s.loopEndSamples;
}
inline bool SoundLoadSettings_HasLoopRange(const SoundLoadSettings& s) {
  return SoundLoadSettings_HasMsRange(s) || SoundLoadSettings_HasSampleRange(s);
}

// Puts the global settings to their start values.
void Sound_ResetLoadSettings();
// A copy of the global settings (keepOnDeleteAll 0); a memory type with a
// loop range in force becomes a stream over memory.
int Sound_GetLoadSettings(SoundLoadSettings* settings);
// -1 for a type above 3; 1 is stored as 0.
int Sound_SetLoadDataType(std::int32_t type);
int Sound_SetLoadIgnoreLoopInfo(std::int32_t flag);

}  // namespace RuZiv
