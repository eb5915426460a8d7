#pragma once
// The sound system's state: the record behind a "Sound" handle, the lists
// and locks the sound code shares, and the tables of the mixer and the
// resampler.
//
// Lock order where two are held: the "Sound" handle type's lock (stream
// state, suspension), then the stream-list lock, then the mixer lock.

#include <atomic>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/core/handles/RzHandleList.h"
#include "library/core/threads/RzThread.h"
#include "library/sound/buffers/RzSoundBuffer.h"

namespace RuZiv {

inline constexpr int kSoundBufferSlots = 10;
inline constexpr int kSoundHandleMaximum = 32768;
inline constexpr int kSoftSoundHandleMaximum = 8192;
inline constexpr int kMusicHandleMaximum = 256;
inline constexpr int kSineTableSize = 65536;
inline constexpr int kLevelTableSize = 256;

// The record behind a "Sound" handle. The stream sources and the stream's
// ring bookkeeping join it with the stream sounds.
struct SoundHandleData {
  HandleEntryHeader header;
  std::int32_t keepOnDeleteAll;
  std::int32_t is3D;
  // Buffers in use, 1 to 10 (1 for a stream sound).
  std::int32_t bufferCount;
  // Per buffer: held stopped by Sound_SuspendSounds, and whether it was
  // playing when that happened.
  std::int32_t suspended[kSoundBufferSlots];
  std::int32_t wasPlaying[kSoundBufferSlots];
  SoundBuffer buffers[kSoundBufferSlots];
  SoundWaveFormat format;
  std::int32_t isStream;
  std::int32_t streamPlayType;
  std::int32_t sourceCount;
  std::int32_t fileStream;
  HandleListNode streamListNode;
  // A memory sound's PCM, shared with its duplicates through the count.
  std::int32_t pcmSize;
  void* pcm;
  std::int32_t* pcmRefCount;
  std::int32_t currentBuffer;
  // Per output channel: hundredths of a decibel, and the 0..255 volume
  // that gave them.
  std::int32_t attenuation[kSoundChannelSlots];
  std::int32_t volume[kSoundChannelSlots];
  std::int32_t pan;
  // 0: the data's own rate.
  std::int32_t frequency;
};

// A "Music" handle. No operation of this system creates one; the type is
// registered so that the handle numbering stays as it is.
struct MusicHandleData {
  HandleEntryHeader header;
  std::int32_t playing;
  std::int32_t loop;
  std::int32_t volume;
  void* midiObject;
  void* midiData;
};

struct SoundSystemState {
  // 1 between a successful start and the end; the stream thread polls it.
  std::atomic<std::int32_t> initialized;
  // 1 while the own mixer feeds the output (WASAPI), 0 with DirectSound.
  std::atomic<std::int32_t> mixerActive;
  // The stream sounds, between two sentinels, under streamListLock.
  HandleListNode streamListHead;
  HandleListNode streamListTail;
  SysLock streamListLock;
  // The buffers the mixer plays, between two sentinels, under mixerLock.
  PointerListNode mixListHead;
  PointerListNode mixListTail;
  SysLock mixerLock;
  std::int32_t locksCreated;
  std::int16_t sineTable[kSineTableSize];
  std::int16_t levelTable[kLevelTableSize];
};

extern SoundSystemState g_Sound;

// The entry of a "Sound" handle, or null when the system or the output is
// not running or the handle is not a live "Sound" handle. Unless `asyncCall`
// is set (the caller is the handle's own loading job), a pending load of
// the handle is waited for first.
SoundHandleData* Sound_LookupHandle(ObjectHandle handle, int asyncCall);

// The "Sound" handle type's lock (stream state and suspension).
SysLock* Sound_HandleTypeLock();

}  // namespace RuZiv
