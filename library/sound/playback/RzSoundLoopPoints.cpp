// Loop point and loop jump position of a stream sound; a memory sound that
// gets either becomes a stream sound under the same handle first.

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

namespace {

// Stores a loop point or loop jump in the first source of a stream sound. Millisecond calls turn
// their value into frames and go on to the frame calls, which share StreamForLoop to check the
// request and, where needed, turn a memory sound into a stream. The conversion deletes the handle
// and makes it again under the same value, so a record pointer taken before it must be looked up
// again. Ranges are made of the two single settings, point first.
enum class LoopSetting { kPoint, kJump };

// The stream sound with the frame checked against its length, converting a
// memory sound first; null (after logging where the rule says so) when the
// setting cannot be made.
SoundHandleData* StreamForLoop(std::int64_t frame, ObjectHandle handle, int asyncCall, LoopSetting which) {
  // -1 clears; no other frame before the start names a place in the data.
  if (g_Sound.initialized.load() == 0 || frame < -1) return nullptr;
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  // Sound_GetTotalSamples answers -1 for a bad handle, so frame -1 is refused there too. In a
  // sound of 1000 frames the last frame accepted is 999.
  if (sound == nullptr || frame >= Sound_GetTotalSamples(handle, asyncCall)) return nullptr;
  // Clearing returns before the conversion, so a memory sound stays a memory sound when there is
  // nothing to set.
  if (frame == -1) return sound;
  if (sound->isStream == 0) {
    // An asynchronous call on a memory sound is refused, since only a synchronous one may convert.
    if (asyncCall != 0 || Sound_ConvertToStream(handle) != 0) return nullptr;
    // The conversion deleted the old record, so the earlier pointer must not be used any more.
    sound = Sound_LookupHandle(handle, asyncCall);
    if (sound == nullptr) return nullptr;
  }
  if (sound->sourceCount >= 2) {
    Log_Add(which == LoopSetting::kPoint ? u"二つ以上の音声ファイルから作成されたサウンドハンドルにループポイ"
                                           u"ントを指定する事は出来ません\n"
                                         : u"二つ以上の音声ファイルから作成されたサウンドハンドルにループ開始"
                                           u"位置を指定する事は出来ません\n");
    return nullptr;
  }
  return sound;
}

}  // namespace

int Sound_SetLoopPointSamplesEx(std::int64_t frame, ObjectHandle handle, int asyncCall) {
  // The lock is held from the check through the conversion to the last write into the source.
  SoundTypeLock lock;
  SoundHandleData* sound = StreamForLoop(frame, handle, asyncCall, LoopSetting::kPoint);
  if (sound == nullptr) return -1;
  StreamSource& source = sound->sources[0];
  if (frame == -1) {
    source.loopPoint = 0;
    source.loopCount = 0;
    return 0;
  }
  source.loopPoint = frame;
  // The converter keeps its own loop-back position, which has to be set together with loopPoint.
  SoundConvert_SetLoopBackPos(&source.converter, frame);
  source.loopCount = -1;
  return 0;
}

int Sound_SetLoopJumpSamplesEx(std::int64_t frame, ObjectHandle handle, int asyncCall) {
  SoundTypeLock lock;
  SoundHandleData* sound = StreamForLoop(frame, handle, asyncCall, LoopSetting::kJump);
  if (sound == nullptr) return -1;
  StreamSource& source = sound->sources[0];
  source.loopJump = frame;
  if (frame == -1) return 0;
  // Data already read past the new jump is read again from the play
  // position, so that the jump happens where it is now set.
  if (sound->readPos > frame * sound->format.nBlockAlign) {
    Sound_UpdateStreamPlayPosition(sound, -1);
    Sound_SetStreamPositionEx(sound->playPos, handle, asyncCall);
  }
  return 0;
}

int Sound_SetLoopPointSamples(std::int64_t frame, ObjectHandle handle) {
  return Sound_SetLoopPointSamplesEx(frame, handle, 0);
}

int Sound_SetLoopJumpSamples(std::int64_t frame, ObjectHandle handle) {
  return Sound_SetLoopJumpSamplesEx(frame, handle, 0);
}

namespace {

std::int64_t MsToFrames(std::int64_t milliseconds, ObjectHandle handle, int asyncCall) {
  // -1 must get through unconverted, because the frame calls take it as "clear". Any other value
  // is scaled: 1500 ms at 44100 Hz becomes frame 66150.
  if (milliseconds == -1) return -1;
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  return sound != nullptr ? Sound_MsToSamples(sound->format.nSamplesPerSec, milliseconds) : -1;
}

}  // namespace

int Sound_SetLoopPointMsEx(std::int64_t milliseconds, ObjectHandle handle, int asyncCall) {
  // MsToFrames answers -1 for a missing handle as well as for "clear", so the handle is checked
  // first.
  if (Sound_LookupHandle(handle, asyncCall) == nullptr) return -1;
  return Sound_SetLoopPointSamplesEx(MsToFrames(milliseconds, handle, asyncCall), handle, asyncCall);
}

int Sound_SetLoopPointMs(std::int64_t milliseconds, ObjectHandle handle) {
  return Sound_SetLoopPointMsEx(milliseconds, handle, 0);
}

int Sound_SetLoopJumpMsEx(std::int64_t milliseconds, ObjectHandle handle, int asyncCall) {
  if (Sound_LookupHandle(handle, asyncCall) == nullptr) return -1;
  return Sound_SetLoopJumpSamplesEx(MsToFrames(milliseconds, handle, asyncCall), handle, asyncCall);
}

int Sound_SetLoopRangeSamples(std::int64_t start, std::int64_t end, ObjectHandle handle, int asyncCall) {
  if (start >= end) return -1;
  // The point is already stored when the jump is tried, so an end that is refused, such as one
  // past the length, returns -1 with the new point in place.
  if (Sound_SetLoopPointSamplesEx(start, handle, asyncCall) != 0) return -1;
  return Sound_SetLoopJumpSamplesEx(end, handle, asyncCall);
}

int Sound_SetLoopRangeMs(std::int64_t start, std::int64_t end, ObjectHandle handle, int asyncCall) {
  if (start >= end) return -1;
  if (Sound_SetLoopPointMsEx(start, handle, asyncCall) != 0) return -1;
  return Sound_SetLoopJumpMsEx(end, handle, asyncCall);
}

int Sound_ConvertToStream(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return 0;
  void* image = nullptr;
  std::int64_t imageSize = 0;
  // The image is built while the record still lives, because the PCM is reached through it; a
  // failure here leaves the memory sound as it was.
  if (Sound_BuildWaveImage(&image, &imageSize, &sound->format, 18, sound->pcm, sound->pcmSize) != 0)
    return -1;
  // Undoes the subtraction in Sound_SetVolumeDbScale: an attenuation of -2000 is kept as 8000 and
  // becomes -2000 again when it is set below.
  const int volume = sound->attenuation[0] + 10000;
  const std::int64_t position = Sound_GetPosition(handle);
  const std::int32_t frequency = sound->frequency;
  const std::int32_t pan = sound->pan;
  // The handle comes back with the same value; it keeps its own flags.
  const std::int32_t keep = sound->keepOnDeleteAll;
  const std::int32_t is3D = sound->is3D;
  Sound_Stop(handle, 0);
  // Deleting first frees the handle value, which Handle_Create is then asked to give out again.
  Handle_Delete(handle);

  bool made = Handle_Create(kHandleType_Sound, 0, handle) == handle;
  if (made) {
    sound = Sound_LookupHandle(handle, 0);
    sound->keepOnDeleteAll = keep;
    sound->is3D = is3D;
    SoundLoadSettings settings{};
    Sound_GetLoadSettings(&settings);
    MemoryStream* memory = MemoryStream_Open(image, static_cast<std::int32_t>(imageSize));
    int callerCloses = 1;
    made = memory != nullptr &&
           AddSreamSound(&settings, Stream_GetMemoryFuncs(), memory, 0, handle, 0, &callerCloses, -1, 0) == 0;
    if (memory != nullptr) MemoryStream_Close(memory);
  }
  Memory_Free(image);
  // The memory sound is gone by now, so a failure cannot bring it back and the caller's handle is
  // dead.
  if (!made) {
    Handle_Delete(handle);
    Log_Add(u"ストリームサウンドハンドルの作成に失敗しました\n");
    return -1;
  }
  // The saved settings go through the public setters only now, since they act on the buffers of
  // the new stream sound.
  Sound_SetVolumeDbScale(volume, handle);
  Sound_SetPosition(position, handle);
  Sound_SetFrequency(frequency, handle);
  Sound_SetPan(pan, handle);
  return 0;
}

}  // namespace RuZiv
