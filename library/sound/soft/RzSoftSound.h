#pragma once
// Soft sounds: wave data held in memory under a "SoftSound" handle, to be
// edited sample by sample (resampled, time-stretched, converted between
// integer and float samples) rather than played; the load-time pitch
// change and time stretch work on them. The second kind, the soft-sound
// player, owns a sound buffer that is refilled from a queue of wave data
// while it plays.
//
// Operations return -1 for a handle that is not a live soft sound of the
// kind they work on.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/load/RzSoundLoadSettings.h"

namespace RuZiv {

enum SoftSoundKind : std::int32_t {
  kSoftSoundPlain = 0,
  kSoftSoundPlayer = 1,
};

// A new soft sound, or -1. With `likeHandle` >= 0 the format is that soft
// sound's. `async` queues the set-up as a job and returns the handle at
// once; the queries wait for it.
ObjectHandle SoftSound_Create(std::int32_t kind, std::int32_t channels, std::int32_t bits, std::int32_t rate,
                              std::int64_t sampleCount, std::int32_t isFloat, ObjectHandle likeHandle, int async);
// A plain soft sound of the format of `likeHandle`.
ObjectHandle SoftSound_CreateLike(ObjectHandle likeHandle, std::int64_t sampleCount);
// A plain soft sound; isFloat gives 32-bit float samples whatever `bits`.
ObjectHandle SoftSound_CreateWithFormat(std::int32_t channels, std::int32_t bits, std::int32_t rate,
                                        std::int64_t sampleCount, std::int32_t isFloat);
// A plain soft sound of the whole decoded file (`path`) or memory image.
ObjectHandle SoftSound_Load(const SoundLoadSettings* settings, const char16_t* path, const void* image,
                            std::int64_t size, int async);
// Plain soft sounds only.
int SoftSound_Delete(ObjectHandle handle);
std::int64_t SoftSound_GetSampleCount(ObjectHandle handle);
// Any output may be null.
int SoftSound_GetFormat(ObjectHandle handle, std::int32_t* channels, std::int32_t* bits, std::int32_t* rate,
                        std::int32_t* isFloat);
// The sample bytes of a plain soft sound (block align x sample count), or
// null.
void* SoftSound_GetData(ObjectHandle handle);

// Between plain soft sounds of equal frame counts and channels.
int SoftSound_CopyData(ObjectHandle source, ObjectHandle destination);
int SoftSound_ConvertIntToFloat(ObjectHandle source, ObjectHandle destination);
int SoftSound_ConvertFloatToInt(ObjectHandle source, ObjectHandle destination);

// The source's wave stretched or squeezed to the destination's length
// (duration and pitch change together). Same format, different lengths.
int SoftSound_Resample(ObjectHandle source, ObjectHandle destination);
// The source's wave made as long as the destination without changing its
// pitch. Same format, different lengths.
int SoftSound_TimeStretch(ObjectHandle source, ObjectHandle destination);

// Players: queue wave data, start and stop. The queue takes whole frames.
int SoftSound_AddPlayerData(ObjectHandle player, const void* data, std::int32_t bytes);
int SoftSound_StartPlayer(ObjectHandle player);
int SoftSound_StopPlayer(ObjectHandle player);
// 1 while the player plays, 0 when not.
int SoftSound_IsPlayerPlaying(ObjectHandle player);

}  // namespace RuZiv
