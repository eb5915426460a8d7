#pragma once
// The DirectSound side of the sound buffers, used while the own mixer does
// not feed the output. DirectSound itself comes later: until then there is
// no such buffer, and every operation fails.

#include <cstdint>

#include "library/sound/buffers/RzSoundBuffer.h"

namespace RuZiv {

int SoundBuffer_Win_Create(SoundBuffer* buffer, std::int32_t byteSize, const SoundWaveFormat* format,
                           SoundBuffer* source);
int SoundBuffer_Win_Release(SoundBuffer* buffer);
int SoundBuffer_Win_IsValid(SoundBuffer* buffer);
int SoundBuffer_Win_Play(SoundBuffer* buffer, int loop);
int SoundBuffer_Win_Stop(SoundBuffer* buffer, int suspend);
int SoundBuffer_Win_IsPlaying(SoundBuffer* buffer);
int SoundBuffer_Win_Lock(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1,
                         std::uint32_t* size1, void** part2, std::uint32_t* size2);
int SoundBuffer_Win_Unlock(SoundBuffer* buffer, void* part1, std::uint32_t size1, void* part2, std::uint32_t size2);
int SoundBuffer_Win_SetFrequency(SoundBuffer* buffer, std::int32_t hertz);
int SoundBuffer_Win_GetFrequency(SoundBuffer* buffer, std::int32_t* hertz);
int SoundBuffer_Win_ApplyVolumePan(SoundBuffer* buffer);
int SoundBuffer_Win_GetPosition(SoundBuffer* buffer, std::uint32_t* playPosition, std::uint32_t* writePosition);
int SoundBuffer_Win_SetPosition(SoundBuffer* buffer, std::uint32_t position);

}  // namespace RuZiv
