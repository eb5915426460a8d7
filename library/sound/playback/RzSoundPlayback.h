#pragma once
// Playback control of a loaded "Sound" handle: play, stop, the playing
// state, volume, pan, frequency, position, length, loop point and loop
// jump position, duplicating a memory sound. A memory sound acts on its
// output buffers; a stream sound hands the work to the stream operations.
//
// Every operation checks the handle first and returns -1 when that fails.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

enum SoundPlayType : std::int32_t {
  // Returns when the sound has ended.
  kSoundPlayWait = 0,
  kSoundPlayBackground = 1,
  kSoundPlayLoop = 3,
};

int Sound_Play(ObjectHandle handle, int playType, int restart);
// finishPass: let the current pass end instead of stopping now.
int Sound_Stop(ObjectHandle handle, int finishPass);
// 1 playing, 0 stopped, -1 invalid.
int Sound_IsPlaying(ObjectHandle handle);

int Sound_SetVolume(int volume, ObjectHandle handle);
// 0..10000, 10000 full.
int Sound_SetVolumeDbScale(int value, ObjectHandle handle);
// 0: the volume curve's factor is 50, otherwise 10.
int Sound_SetVolumeCurveMode(int mode);
int Sound_GetChannelVolumeDbScale(int channel, ObjectHandle handle);
int Sound_SetPan(int pan, ObjectHandle handle);
int Sound_GetPan(ObjectHandle handle);
// -1 or 0: the data's rate.
int Sound_SetFrequency(int hertz, ObjectHandle handle);
int Sound_GetFrequency(ObjectHandle handle);

std::int64_t Sound_GetTotalSamples(ObjectHandle handle, int asyncCall);
std::int64_t Sound_GetTotalTimeMs(ObjectHandle handle);
// Bytes.
std::int64_t Sound_GetPosition(ObjectHandle handle);
std::int64_t Sound_GetPositionMs(ObjectHandle handle);
int Sound_SetPosition(std::int64_t bytes, ObjectHandle handle);
int Sound_SetPositionMs(std::int64_t milliseconds, ObjectHandle handle);

// Frames; -1 clears. Setting either on a memory sound makes it a stream.
int Sound_SetLoopPointSamples(std::int64_t frame, ObjectHandle handle);
int Sound_SetLoopJumpSamples(std::int64_t frame, ObjectHandle handle);
int Sound_SetLoopPointSamplesEx(std::int64_t frame, ObjectHandle handle, int asyncCall);
int Sound_SetLoopJumpSamplesEx(std::int64_t frame, ObjectHandle handle, int asyncCall);
int Sound_SetLoopPointMs(std::int64_t milliseconds, ObjectHandle handle);
int Sound_SetLoopPointMsEx(std::int64_t milliseconds, ObjectHandle handle, int asyncCall);
int Sound_SetLoopJumpMsEx(std::int64_t milliseconds, ObjectHandle handle, int asyncCall);
// -1 unless start < end: the loop point first, then the loop jump.
int Sound_SetLoopRangeSamples(std::int64_t start, std::int64_t end, ObjectHandle handle, int asyncCall);
int Sound_SetLoopRangeMs(std::int64_t start, std::int64_t end, ObjectHandle handle, int asyncCall);

// A memory sound only: a new handle sharing the PCM, or -1.
ObjectHandle Sound_Duplicate(ObjectHandle handle, int bufferCount);
// Makes a memory sound a stream sound under the same handle. 0/-1.
int Sound_ConvertToStream(ObjectHandle handle);

// Through a 128-bit product, truncating.
std::int64_t Sound_MsToSamples(std::int64_t rate, std::int64_t milliseconds);
std::int64_t Sound_SamplesToMs(std::int64_t rate, std::int64_t frames);

// Internal to the sound code: gives a buffer the handle's eight channel
// attenuations, its pan and its frequency before it plays.
void Sound_ApplyVoiceSettings(const SoundHandleData* sound, SoundBuffer* buffer);
// Pumps messages while the sound plays, until it ends or a quit comes.
void Sound_WaitWhilePlaying(ObjectHandle handle);
// The buffer a memory sound played last (a stream: its ring).
SoundBuffer* Sound_CurrentBuffer(SoundHandleData* sound);

}  // namespace RuZiv
