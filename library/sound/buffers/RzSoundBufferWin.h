#pragma once
// The DirectSound side of the sound buffers, used while the own mixer does
// not feed the output: each SoundBuffer owns one DirectSound secondary
// buffer (in `backEnd`), created with fixed capabilities; play, stop,
// lock and position requests pass through, and the buffer's attenuation
// and pan become DirectSound volume and pan by a rule of their own.
//
// Every operation returns -1 when the buffer has no DirectSound buffer.

#include <cstdint>

#include "library/sound/buffers/RzSoundBuffer.h"

namespace RuZiv {

// With a source buffer: its format and size (a duplicate gets a buffer of
// its own).
int SoundBuffer_Win_Create(SoundBuffer* buffer, std::int32_t byteSize, const SoundWaveFormat* format,
                           SoundBuffer* source);
// 0, also without a DirectSound buffer.
int SoundBuffer_Win_Release(SoundBuffer* buffer);
// 1 when the buffer has a DirectSound buffer, else 0.
int SoundBuffer_Win_IsValid(SoundBuffer* buffer);
int SoundBuffer_Win_Play(SoundBuffer* buffer, int loop);
int SoundBuffer_Win_Stop(SoundBuffer* buffer, int suspend);
// 1 playing, 0 stopped, -1 when the status cannot be read.
int SoundBuffer_Win_IsPlaying(SoundBuffer* buffer);
int SoundBuffer_Win_Lock(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1,
                         std::uint32_t* size1, void** part2, std::uint32_t* size2);
int SoundBuffer_Win_Unlock(SoundBuffer* buffer, void* part1, std::uint32_t size1, void* part2, std::uint32_t size2);
// 0 whatever DirectSound answers (0 Hz: the data's own rate).
int SoundBuffer_Win_SetFrequency(SoundBuffer* buffer, std::int32_t hertz);
int SoundBuffer_Win_GetFrequency(SoundBuffer* buffer, std::int32_t* hertz);
// DirectSound volume and pan from channel 0's attenuation and the pan. 0.
int SoundBuffer_Win_ApplyVolumePan(SoundBuffer* buffer);
int SoundBuffer_Win_GetPosition(SoundBuffer* buffer, std::uint32_t* playPosition, std::uint32_t* writePosition);
int SoundBuffer_Win_SetPosition(SoundBuffer* buffer, std::uint32_t position);

// The DirectSound volume and pan for an attenuation (hundredths of a
// decibel, channel 0) and a pan of a buffer with `channels` channels.
void SoundBuffer_Win_VolumePan(int channels, std::int32_t attenuation, std::int32_t pan, std::int32_t* volume,
                               std::int32_t* dsPan);

}  // namespace RuZiv
