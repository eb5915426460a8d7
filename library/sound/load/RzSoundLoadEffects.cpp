// Load-time pitch change and time stretch: the loaded sound is copied into
// a float soft sound, time-stretched and resampled there, and the result
// loaded into the handle as a WAVE image.

#include <cstdint>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/soft/RzSoftSound.h"

namespace RuZiv {

namespace {

// Applies pitch change and time stretch to a decoded soft sound and loads the outcome into an
// existing sound handle. Both effects run on a private float copy, pitch first and stretch second.
// The finished samples are wrapped as a WAVE image, which goes through the ordinary memory load
// with the effects switched off. The temporary soft sounds belong to one SoftSoundSet, so an early
// return frees them too. A failure comes back as a step code from -1 to -7, which the callers log.
constexpr int kWaveFormatBytes = 18;

// Deletes the soft sounds it holds when it goes.
class SoftSoundSet {
 public:
  ~SoftSoundSet() {
    for (ObjectHandle handle : handles_)
      if (handle != -1) SoftSound_Delete(handle);
  }
  // Slots are not reused after Drop, so the array size bounds the Keep calls of one load: float
  // copy, doubled copy, pitch stretch and time stretch fill exactly four. A further temporary
  // needs a larger array.
  ObjectHandle Keep(ObjectHandle handle) {
    if (handle != -1) handles_[count_++] = handle;
    return handle;
  }
  void Drop(ObjectHandle handle) {
    // The slot is cleared first, or the destructor would delete the same handle again.
    for (ObjectHandle& h : handles_)
      if (h == handle) h = -1;
    SoftSound_Delete(handle);
  }

 private:
  ObjectHandle handles_[4] = {-1, -1, -1, -1};
  int count_ = 0;
};

// The working copy in float samples, or -1.
ObjectHandle MakeFloatCopy(ObjectHandle loaded) {
  std::int32_t channels = 0;
  std::int32_t rate = 0;
  std::int32_t isFloat = 0;
  if (SoftSound_GetFormat(loaded, &channels, nullptr, &rate, &isFloat) != 0) return -1;
  const ObjectHandle copy =
      SoftSound_Create(kSoftSoundPlain, channels, 32, rate, SoftSound_GetSampleCount(loaded), 1, -1,
                       Library_IsAsyncLoading());
  if (copy == -1) return -1;
  if (isFloat != 0) {
    SoftSound_CopyData(loaded, copy);
  } else {
    SoftSound_ConvertIntToFloat(loaded, copy);
  }
  return copy;
}

// Raises the pitch of `work` by `rate` keeping its length: stretched by
// the rate, then resampled back, in steps of at most 2. 0, or the step
// code.
int ChangePitch(SoftSoundSet& set, ObjectHandle work, float rate) {
  const std::int64_t frames = SoftSound_GetSampleCount(work);
  // With rate 3 and 1000 frames, one pass stretches to 2000 and resamples back to 1000, leaving
  // 1.5 for the last pass, which goes to 1500 and back: 2 * 1.5 = 3.
  if (rate > 2.0f) {
    const ObjectHandle twice = set.Keep(SoftSound_CreateLike(work, frames * 2));
    if (twice == -1) return -2;
    while (rate > 2.0f) {
      SoftSound_TimeStretch(work, twice);
      SoftSound_Resample(twice, work);
      rate /= 2.0f;
    }
    set.Drop(twice);
  }
  const ObjectHandle stretched =
      set.Keep(SoftSound_CreateLike(work, static_cast<std::int64_t>(static_cast<double>(frames) * rate)));
  if (stretched == -1) return -3;
  SoftSound_TimeStretch(work, stretched);
  SoftSound_Resample(stretched, work);
  set.Drop(stretched);
  return 0;
}

}  // namespace

int Sound_ApplyLoadTimeEffects(ObjectHandle handle, const SoundLoadSettings* settings, ObjectHandle softSound,
                               int bufferCount, int asyncCall) {
  SoftSoundSet set;
  ObjectHandle result = set.Keep(MakeFloatCopy(softSound));
  if (result == -1) return -1;
  if (settings->pitchChange != 0) {
    const int code = ChangePitch(set, result, settings->pitchRate);
    if (code != 0) return code;
  }
  if (settings->timeStretch != 0) {
    const double frames = static_cast<double>(SoftSound_GetSampleCount(result));
    const ObjectHandle stretched =
        set.Keep(SoftSound_CreateLike(result, static_cast<std::int64_t>(frames * settings->stretchRate)));
    if (stretched == -1) return -4;
    SoftSound_TimeStretch(result, stretched);
    result = stretched;
  }
  // This points at the samples of a soft sound that `set` owns, so the set has to outlive the
  // building of the image.
  void* data = SoftSound_GetData(result);
  if (data == nullptr) return -5;
  std::int32_t channels = 0;
  std::int32_t rate = 0;
  SoftSound_GetFormat(result, &channels, nullptr, &rate, nullptr);
  SoundWaveFormat format{};
  format.wFormatTag = 3;
  format.nChannels = static_cast<std::uint16_t>(channels);
  format.nSamplesPerSec = static_cast<std::uint32_t>(rate);
  format.wBitsPerSample = 32;
  // Stereo at 44100 Hz gives 8 bytes a frame and 352800 bytes a second.
  format.nBlockAlign = static_cast<std::uint16_t>(4 * channels);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  void* image = nullptr;
  std::int64_t imageSize = 0;
  if (Sound_BuildWaveImage(&image, &imageSize, &format, kWaveFormatBytes, data,
                           SoftSound_GetSampleCount(result) * format.nBlockAlign) != 0)
    return -6;
  // The loader takes a 32-bit size, so a larger image is refused before the cast.
  if (imageSize > INT32_MAX) {
    Memory_Free(image);
    return -6;
  }
  SoundLoadSettings plain = *settings;
  plain.dataType = kSoundDataMemory;
  // With these flags left on, LoadSoundMemByMemImageBase would enter the effects path again and
  // recurse without end.
  plain.pitchChange = 0;
  plain.timeStretch = 0;
  plain.pitchRate = 1.0f;
  plain.stretchRate = 1.0f;
  // With create 0 a failed load leaves the caller's handle in place; with async 0 no job is
  // queued.
  const int loaded = Sound_LoadMemoryImageWithSettings(&plain, 0, handle, image,
                                                       static_cast<std::int32_t>(imageSize), bufferCount, -1, 0,
                                                       asyncCall);
  Memory_Free(image);
  return loaded < 0 ? -7 : 0;
}

}  // namespace RuZiv
