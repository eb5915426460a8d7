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
#include "library/file/streams/RzStream.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/convert/RzSoundConvert.h"

namespace RuZiv {

inline constexpr int kSoundBufferSlots = 10;
inline constexpr int kSoundHandleMaximum = 32768;
inline constexpr int kSoftSoundHandleMaximum = 8192;
inline constexpr int kMusicHandleMaximum = 256;
inline constexpr int kSineTableSize = 65536;
inline constexpr int kLevelTableSize = 256;
inline constexpr int kStreamSourceSlots = 3;
// writePos of a stream ring that nothing has been written to.
inline constexpr std::int32_t kStreamNotFilled = -800;

// One source of a stream sound: its data, how often it plays and where it
// loops, and the converter that decodes it.
struct StreamSource {
  // Times the source plays again after its first pass; -1 for ever (from
  // its loop point).
  std::int8_t loopCount;
  // The SoundDataType it was added with: 0, 2 or 3.
  std::int32_t sourceDataType;
  // The source's own memory image (types 0 and 2), freed with the sound.
  void* image;
  std::int32_t imageSize;
  // The memory stream over `image`; empty for a file source, whose stream
  // lives in the converter.
  StreamFuncs sourceFuncs;
  void* sourceStream;
  // Frames: where a looping source returns to, and where it ends early (-1:
  // the end of the data).
  std::int64_t loopPoint;
  std::int64_t loopJump;
  SoundConvertState converter;
};

// The record behind a "Sound" handle: a memory sound (all PCM in up to ten
// buffers) or a stream sound (buffer 0 as a ring refilled from its
// sources).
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
  // The stream's ring: size in bytes, the next offset to write and the
  // start of the window of valid data behind it.
  std::int32_t ringSize;
  std::int32_t writePos;
  std::int32_t validStart;
  StreamSource sources[kStreamSourceSlots];
  // 1 when the sound closes the source's stream itself.
  std::uint8_t ownsSource[kStreamSourceSlots];
  std::int32_t sourceCount;
  std::int32_t currentSource;
  std::int32_t loopCounter;
  // PCM bytes read from the current source.
  std::int64_t readPos;
  // 1 when a source reads straight from a file: a longer ring and lead.
  std::int32_t fileStream;
  std::int64_t totalSamples;
  // PCM bytes played, counted from the start of the data (after a loop
  // jump, from the loop target).
  std::int64_t playPos;
  std::int32_t lastCursor;
  // Bytes written ahead of the play cursor; below 0 once the cursor has
  // run past the data written (its refills were held up past the lead).
  std::int64_t ringLead;
  // The output's clock (SoundBuffer_GetOutputClock) when lastCursor was
  // read; -1 when it did not tell.
  std::int64_t lastPlayedFrames;
  std::uint8_t streamActive;
  std::uint8_t endReached;
  std::uint8_t jumpPending;
  std::uint8_t allSourcesDone;
  // The data byte that jumpWriteOffset in the ring stands for.
  std::int64_t jumpTarget;
  std::int32_t stopAfterLoop;
  std::int32_t endWriteOffset;
  std::int32_t endCursor;
  std::int32_t jumpWriteOffset;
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

// Holds the "Sound" handle type's lock for a scope (it may be taken again
// by the same thread).
class SoundTypeLock {
 public:
  SoundTypeLock() { SysLock_Enter(Sound_HandleTypeLock(), __FILE__, __LINE__); }
  ~SoundTypeLock() { SysLock_Leave(Sound_HandleTypeLock()); }
  SoundTypeLock(const SoundTypeLock&) = delete;
  SoundTypeLock& operator=(const SoundTypeLock&) = delete;
};

}  // namespace RuZiv
