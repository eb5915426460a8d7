// Loading a sound from a file image in memory: decoded whole into the
// output buffers (a memory sound) or kept and decoded while playing (a
// stream sound), now or as an asynchronous job.

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/soft/RzSoftSound.h"
#include "library/sound/load/RzSoundLoadJob.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

namespace {

// The whole data as PCM, and the loop range stored in it when asked for.
struct DecodedSound {
  SoundWaveFormat format;
  // Belongs to whoever holds this struct until LoadIntoBuffers hands it to the sound handle.
  void* pcm;
  std::int64_t pcmSize;
  // Both ends stay -1 when no stored loop was read, so 0 is a valid start.
  std::int64_t loopStart;
  std::int64_t loopEnd;
};

// Opens the image as a stream, converts all of it and closes everything again, so only the PCM
// outlives the call. Stored loop points are read only if the settings hold no range and do not
// ignore loops.
bool Decode(const SoundLoadSettings& settings, const void* image, std::int32_t size, DecodedSound* out) {
  *out = DecodedSound{{}, nullptr, 0, -1, -1};
  MemoryStream* memory = MemoryStream_Open(image, size);
  SoundConvertState converter{};
  if (memory == nullptr ||
      SoundConvert_Setup(&converter, Stream_GetMemoryFuncs(), memory, settings.converterDisable,
                         settings.vorbisBytesPerSample, settings.vorbisDecoderChoice) != 0) {
    Log_Add(u"音声ファイルのＰＣＭへの変換に失敗しました");
    // Setup can fail with the stream already open, and then it has to be closed here.
    if (memory != nullptr) MemoryStream_Close(memory);
    return false;
  }
  bool ok = SoundConvert_ConvertAll(&converter, &out->format, &out->pcm, &out->pcmSize) == 0;
  if (!ok) {
    Log_Add(u"音声ファイルを格納するメモリ領域の確保に失敗しました");
  } else if (!SoundLoadSettings_HasLoopRange(settings) && settings.ignoreLoopInfo == 0) {
    SoundConvert_GetLoopInfo(&converter, &out->loopStart, &out->loopEnd);
  }
  // The converter reads through the memory stream, so it is ended before the stream is closed.
  SoundConvert_Terminate(&converter);
  MemoryStream_Close(memory);
  return ok;
}

// 1: loaded into the buffers; 0: to be streamed instead (the PCM stays the
// caller's); -1: failed (the PCM is the handle's, or freed).
int LoadIntoBuffers(ObjectHandle handle, const DecodedSound& decoded, int bufferCount, int asyncCall) {
  // Whole seconds, rounded down: 441000 bytes at 176400 a second count as 2. A zero byte rate
  // gives 0 instead of a division by zero.
  const std::int64_t seconds =
      decoded.format.nAvgBytesPerSec != 0 ? decoded.pcmSize / decoded.format.nAvgBytesPerSec : 0;
  if (seconds > kSoundMemoryMaximumSeconds || decoded.pcmSize > INT32_MAX) return 0;
  // Failing to get buffers is not an error yet: 0 sends the caller on to streaming.
  if (Sound_CreateBuffers(&decoded.format, static_cast<std::int32_t>(decoded.pcmSize), 0, bufferCount, handle,
                          -1, asyncCall) != 0)
    return 0;
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  sound->frequency = static_cast<std::int32_t>(decoded.format.nSamplesPerSec);
  auto* count = static_cast<std::int32_t*>(Memory_Alloc(sizeof(std::int32_t), __FILE__, __LINE__));
  if (count == nullptr) {
    Log_Add(u"サウンドデータの参照数を保存するメモリ領域の確保に失敗しました");
    // The handle does not hold the PCM yet, so it is freed here; the caller frees nothing on -1.
    Memory_Free(decoded.pcm);
    return -1;
  }
  *count = 1;
  sound->format = decoded.format;
  // From here the PCM is the handle's, so a failed copy below returns -1 without freeing it.
  sound->pcm = decoded.pcm;
  sound->pcmSize = static_cast<std::int32_t>(decoded.pcmSize);
  sound->pcmRefCount = count;
  return Sound_CopyPcmToBuffers(sound) == 0 ? 1 : -1;
}

int LoadAsStream(SoundLoadSettings* settings, ObjectHandle handle, const void* image, std::int32_t size,
                 ObjectHandle shareHandle, int asyncCall) {
  // Overrides whatever type was asked for, even a file stream, since there is only an image to
  // read from. The change is made in the caller's local copy.
  settings->dataType = kSoundDataStreamMemory;
  if (Sound_AddStreamMemory(settings, image, size, 0, handle, kSoundDataStreamMemory, shareHandle,
                            asyncCall) != 0)
    return -1;
  return Sound_PrepareStream(handle, asyncCall) == 0 ? 0 : -1;
}

// Pitch change or time stretch: through a soft sound.
int LoadWithEffects(const SoundLoadSettings& settings, ObjectHandle handle, const void* image,
                    std::int32_t size, int bufferCount, int asyncCall) {
  const ObjectHandle soft = SoftSound_Load(&settings, nullptr, image, size, 0);
  if (soft == -1) {
    Log_Add(u"LoadSoundMemByMemImageBase Error 1");
    return -1;
  }
  const int code = Sound_ApplyLoadTimeEffects(handle, &settings, soft, bufferCount, asyncCall);
  // The effects step leaves the soft sound to its caller, whether it succeeds or fails.
  SoftSound_Delete(soft);
  if (code < 0) {
    Log_Printf(u"LoadSoundMemByMemImageBase Error %d", -code);
    return -1;
  }
  return 0;
}

}  // namespace

// Milliseconds are tried first, then samples. With 0 and 0 in milliseconds and 44100 and 88200 in
// samples, the sample pair is applied; with neither pair set the handle is left alone. The result
// is 0 in each case.
int Sound_ApplyLoopRange(const SoundLoadSettings* settings, ObjectHandle handle, int asyncCall) {
  if (settings->ignoreLoopInfo != 0) return 0;
  if (SoundLoadSettings_HasMsRange(*settings)) {
    Sound_SetLoopRangeMs(settings->loopStartMs, settings->loopEndMs, handle, asyncCall);
  } else if (SoundLoadSettings_HasSampleRange(*settings)) {
    Sound_SetLoopRangeSamples(settings->loopStartSamples, settings->loopEndSamples, handle, asyncCall);
  }
  return 0;
}

// Effects come first and return without a loop step here, because the nested plain load applies
// the range. Otherwise a memory type is decoded whole and falls back to streaming the same image
// when it has a stored loop, is too long or gets no buffers.
int LoadSoundMemByMemImageBase(const SoundLoadSettings* settings, ObjectHandle handle, const void* image,
                               std::int32_t size, int bufferCount, ObjectHandle shareHandle, int asyncCall) {
  if (Sound_Win_IsOutputStarted() == 0 || bufferCount > kSoundMaximumBuffers) return -1;
  if (settings->pitchChange != 0 || settings->timeStretch != 0)
    return LoadWithEffects(*settings, handle, image, size, bufferCount, asyncCall);
  SoundLoadSettings local = *settings;
  if (local.dataType == kSoundDataMemory || local.dataType == kSoundDataMemoryAlias) {
    DecodedSound decoded{};
    if (!Decode(local, image, size, &decoded)) return -1;
    int loaded = 0;
    // A stored loop leaves `loaded` at 0, so the sound is streamed and the decoded PCM is dropped.
    // The range goes into the local settings for Sound_ApplyLoopRange at the end.
    if (decoded.loopStart >= 0 && decoded.loopEnd >= 0) {
      local.loopStartSamples = decoded.loopStart;
      local.loopEndSamples = decoded.loopEnd;
    } else {
      loaded = LoadIntoBuffers(handle, decoded, bufferCount, asyncCall);
    }
    // Returns without freeing: on -1 LoadIntoBuffers has freed the PCM or given it to the handle.
    if (loaded == -1) return -1;
    // On 1 the handle holds the PCM, so it is freed only when streaming takes over.
    if (loaded == 0) Memory_Free(decoded.pcm);
    if (loaded == 0 && LoadAsStream(&local, handle, image, size, shareHandle, asyncCall) != 0) return -1;
  } else if (LoadAsStream(&local, handle, image, size, shareHandle, asyncCall) != 0) {
    return -1;
  }
  return Sound_ApplyLoopRange(&local, handle, asyncCall);
}

// With create set, the passed handle is ignored and the new one returned; without it, the given
// handle is loaded into and success is 0. Either way -1 means failure.
int Sound_LoadMemoryImageWithSettings(const SoundLoadSettings* settings, int create, ObjectHandle handle,
                                      const void* image, std::int32_t size, int bufferCount,
                                      ObjectHandle shareHandle, int async, int asyncCall) {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  if (create != 0) {
    handle = Sound_CreateHandle(asyncCall, settings->create3D, settings->keepOnDeleteAll);
    if (handle == -1) return -1;
  } else if (asyncCall != 0) {
    // Sets up the call count on an existing handle that Handle_EndCallCount closes after the load.
    Handle_BeginAsync(handle, -1);
  }
  if (async != 0 && asyncCall == 0) {
    // The null path is what makes RunJob load from the image.
    const SoundLoadJob job{*settings, create, handle, image, size, bufferCount, shareHandle, nullptr};
    if (SoundLoadJob_Queue(job) != 0) {
      // A handle the caller brought is left alone; only one made here is deleted.
      if (create != 0) Handle_Delete(handle);
      return -1;
    }
    return create != 0 ? handle : 0;
  }
  const int result =
      LoadSoundMemByMemImageBase(settings, handle, image, size, bufferCount, shareHandle, asyncCall);
  Handle_EndCallCount(handle, asyncCall, result != 0 && create != 0);
  if (result != 0) return -1;
  return create != 0 ? handle : 0;
}

ObjectHandle Sound_LoadMemoryImage(const void* image, std::int32_t size, int bufferCount,
                                   ObjectHandle shareHandle) {
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  // The -1 is a mere placeholder, since create is 1 and a new handle replaces it.
  return Sound_LoadMemoryImageWithSettings(&settings, 1, -1, image, size, bufferCount, shareHandle,
                                           Library_IsAsyncLoading(), 0);
}

}  // namespace RuZiv
