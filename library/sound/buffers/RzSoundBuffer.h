#pragma once
// Sound buffers: one output voice of a sound. While the own mixer feeds the
// output (g_SoundMixerActive, RzSoundState.h) a buffer is a source of that
// mixer over a shared wave block; otherwise it is a DirectSound secondary
// buffer, and each operation hands over to its SoundBuffer_Win_ form
// (RzSoundBufferWin.h).
//
// Every operation returns -1 for a buffer that is not valid.

#include <cstdint>

#include "library/core/handles/RzHandleList.h"
#include "platform/mmdevice/audio_client.h"

namespace RuZiv {

// The wave format of PCM data, laid out as Windows lays it out.
using SoundWaveFormat = mmdevice::WAVEFORMATEX;

inline constexpr int kSoundChannelSlots = 8;
inline constexpr std::int32_t kSoundPanLeft = -10000;
inline constexpr std::int32_t kSoundPanRight = 10000;
inline constexpr std::int32_t kSoundSilentAttenuation = -10000;

// The PCM of an own-mixer buffer, shared with its duplicates: one
// allocation of size + 32 bytes, the data at the first 16-byte boundary
// after these fields.
struct SoundWaveBlock {
  std::uint8_t* data;
  std::int32_t size;
  std::int32_t refCount;
};

struct SoundBuffer {
  std::int32_t valid;
  std::int32_t bufPan;
  std::int32_t bufAttenuation[kSoundChannelSlots];
  // -1: the data's own rate.
  std::int32_t bufFrequency;
  std::int32_t frequencySet;
  std::int32_t lengthFrames;
  SoundWaveFormat bufFormat;
  std::int32_t controlFlag;
  std::int32_t streamFlag;
  std::int32_t is3D;
  SoundWaveBlock* waveBlock;
  // Own mixer state, guarded by the mixer lock where RzSoundMixer.h says.
  std::int32_t playing;
  std::int32_t mixPos;
  std::int32_t mixPosStart;
  double mixPosFrac;
  std::int32_t resampling;
  std::int32_t loop;
  float panFactor;
  float gain;
  std::int32_t startValid;
  std::int64_t startFrame;
  std::int32_t inMixList;
  PointerListNode mixListNode;
  // The DirectSound buffer of the back end; null on the own-mixer path.
  void* backEnd;
};

// source null: a new buffer of byteSize bytes in `format`. With a source:
// a duplicate that shares its data, size, format, volume, pan and rate.
int SoundBuffer_Create(SoundBuffer* buffer, std::int32_t byteSize, const SoundWaveFormat* format,
                       SoundBuffer* source, int controlFlag, int streamFlag, int is3D);
int SoundBuffer_Duplicate(SoundBuffer* buffer, SoundBuffer* source, int is3D);
int SoundBuffer_Release(SoundBuffer* buffer);
// 1 when usable, 0 when not (also for an invalid buffer).
int SoundBuffer_IsUsable(SoundBuffer* buffer);
int SoundBuffer_Play(SoundBuffer* buffer, int loop);
int SoundBuffer_Stop(SoundBuffer* buffer, int suspend);
// 1 playing, 0 stopped.
int SoundBuffer_IsPlaying(SoundBuffer* buffer);
// Part 2 covers what wraps past the end of the buffer (null, 0 when nothing
// does).
int SoundBuffer_Lock(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1,
                     std::uint32_t* size1, void** part2, std::uint32_t* size2);
int SoundBuffer_Unlock(SoundBuffer* buffer, void* part1, std::uint32_t size1, void* part2,
                       std::uint32_t size2);
// 0 Hz: the data's own rate.
int SoundBuffer_SetFrequency(SoundBuffer* buffer, std::int32_t hertz);
int SoundBuffer_GetFrequency(SoundBuffer* buffer, std::int32_t* hertz);
int SoundBuffer_SetPan(SoundBuffer* buffer, std::int32_t pan);
int SoundBuffer_GetPan(SoundBuffer* buffer, std::int32_t* pan);
// Attenuations in hundredths of a decibel, 0 full, -10000 silent.
int SoundBuffer_SetVolumeAll(SoundBuffer* buffer, std::int32_t attenuation);
int SoundBuffer_SetVolume(SoundBuffer* buffer, int channel, std::int32_t attenuation);
int SoundBuffer_GetVolume(SoundBuffer* buffer, int channel, std::int32_t* attenuation);
// Derives the mixer's gain and pan factor from channel 0 and the pan.
int SoundBuffer_ApplyVolume(SoundBuffer* buffer);
// Byte positions; either pointer may be null.
int SoundBuffer_GetPosition(SoundBuffer* buffer, std::uint32_t* playPosition, std::uint32_t* writePosition);
// -1 when the position is not inside the buffer.
int SoundBuffer_SetPosition(SoundBuffer* buffer, std::uint32_t position);
// The output device's clock in frames of the buffer's data, while the
// buffer plays at its data's rate through the own mixer (else -1): what it
// has played between two readings, laps round a looping buffer included.
int SoundBuffer_GetOutputClock(SoundBuffer* buffer, std::int64_t* frames);

}  // namespace RuZiv
