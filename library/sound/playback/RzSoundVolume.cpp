// Volume, pan and frequency of a sound, on every one of its buffers.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {

namespace {

// Sets volume, pan and frequency on the buffers of a sound and keeps the same values in its
// record, from which Sound_ApplyVoiceSettings sets up a buffer before it plays. Volume comes in
// two scales, a linear one with 255 as full and one where this constant stands for no attenuation;
// both end in StoreVolume. The getters ask the current buffer, not the record.
constexpr std::int32_t kFullScaleDb = 10000;

// One mode for all sounds. It is read when a volume is set, so changing it leaves volumes already
// stored as they are.
std::int32_t g_VolumeCurveMode = 0;

double CurveFactor() { return g_VolumeCurveMode == 0 ? 50.0 : 10.0; }

int BufferCount(const SoundHandleData* sound) { return std::clamp(sound->bufferCount, 0, kSoundBufferSlots); }

void StoreVolume(SoundHandleData* sound, std::int32_t volume, std::int32_t attenuation) {
  // The arrays below are filled too, or the next play would bring back the old attenuation.
  for (int i = 0; i < BufferCount(sound); ++i) SoundBuffer_SetVolumeAll(&sound->buffers[i], attenuation);
  std::fill(std::begin(sound->volume), std::end(sound->volume), volume);
  std::fill(std::begin(sound->attenuation), std::end(sound->attenuation), attenuation);
}

}  // namespace

int Sound_SetVolume(int volume, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  std::int32_t attenuation = kSoundSilentAttenuation;
  if (volume < 0) volume = 0;
  // Zero keeps the silent attenuation, because its logarithm has no finite value.
  if (volume > 0) {
    // 255 gives 0. With factor 50, 128 gives about -1496.6, stored as -1496; with factor 10 it is
    // -299.
    const double db = std::log10(static_cast<double>(volume) / 255.0) * CurveFactor() * 100.0;
    attenuation = std::max(static_cast<std::int32_t>(db), kSoundSilentAttenuation);
  }
  StoreVolume(sound, volume, attenuation);
  return 0;
}

int Sound_SetVolumeDbScale(int value, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  // Subtracting in 64 bits keeps a value near INT32_MIN from overflowing. 8000 gives -2000, and
  // very low values stop at the silent attenuation.
  const auto attenuation = static_cast<std::int32_t>(
      std::max<std::int64_t>(std::int64_t{value} - kFullScaleDb, kSoundSilentAttenuation));
  // Runs the curve of Sound_SetVolume backwards to get a linear volume: -2000 with factor 50 is 10
  // to the power -0.4, about 0.398, which is stored as 101.
  const float power =
      std::pow(10.0f, static_cast<float>(attenuation) / static_cast<float>(CurveFactor()) / 100.0f);
  // Far above full volume the factor no longer fits the stored volume.
  const double scaled = static_cast<double>(power) / 0.9999999999 * 256.0;
  const auto volume =
      scaled >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(scaled);
  StoreVolume(sound, volume, attenuation);
  return 0;
}

int Sound_SetVolumeCurveMode(int mode) {
  g_VolumeCurveMode = mode;
  return 0;
}

int Sound_GetChannelVolumeDbScale(int channel, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  std::int32_t attenuation = 0;
  if (SoundBuffer_GetVolume(Sound_CurrentBuffer(sound), channel, &attenuation) != 0) return -1;
  return attenuation + kFullScaleDb;
}

int Sound_SetPan(int pan, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  pan = std::clamp(pan, kSoundPanLeft, kSoundPanRight);
  for (int i = 0; i < BufferCount(sound); ++i) SoundBuffer_SetPan(&sound->buffers[i], pan);
  sound->pan = pan;
  return 0;
}

int Sound_GetPan(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  std::int32_t pan = 0;
  // A buffer that cannot tell its pan gives 0; only a bad handle gives -1.
  if (SoundBuffer_GetPan(Sound_CurrentBuffer(sound), &pan) != 0) return 0;
  return pan;
}

int Sound_SetFrequency(int hertz, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  // -1 and 0 both mean the data's own rate, and the record holds just the 0 form.
  if (hertz == -1) hertz = 0;
  for (int i = 0; i < BufferCount(sound); ++i) SoundBuffer_SetFrequency(&sound->buffers[i], hertz);
  sound->frequency = hertz;
  return 0;
}

int Sound_GetFrequency(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  std::int32_t hertz = 0;
  if (SoundBuffer_GetFrequency(Sound_CurrentBuffer(sound), &hertz) != 0) return 0;
  return hertz;
}

}  // namespace RuZiv
