#pragma once
// Internal to the soft sounds: the record behind a "SoftSound" handle and
// its lookup.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/core/handles/RzHandleList.h"
#include "library/core/handles/RzRingBuffer.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/soft/RzSoftSound.h"

namespace RuZiv {

struct SoftSoundHandleData {
  HandleEntryHeader header;
  std::int32_t kind;
  SoundWaveFormat format;
  // Plain kind: frames and their interleaved bytes.
  std::int64_t sampleCount;
  std::uint8_t* sampleData;
  // Player kind.
  HandleListNode listNode;
  std::int32_t queuedFrames;
  RingBuffer queue;
  std::int32_t suspended;
  std::int32_t wasPlaying;
  SoundBuffer output;
  // Bytes of the output ring (about a second), the next byte to fill, where
  // the queued data ran out (-1 none), the cursor at the previous refill,
  // whether the cursor has passed the end mark, and how far behind the
  // write position the cursor may come before a refill (about 1/32 s).
  std::int32_t playerRingSize;
  std::int32_t playerWritePos;
  std::int32_t playerEndMark;
  std::int32_t playerLastCursor;
  std::int32_t playerPastEnd;
  std::int32_t playerLead;
  std::int32_t playing;
};

// The players, under the "SoftSound" type's lock.
extern HandleListNode g_SoftPlayerListHead;
extern HandleListNode g_SoftPlayerListTail;

// The record of a live soft sound of either kind, or null; `wait` first
// waits for a pending creation or load of the handle.
SoftSoundHandleData* SoftSound_Lookup(ObjectHandle handle, int wait);
// The same for plain soft sounds only.
SoftSoundHandleData* SoftSound_LookupPlain(ObjectHandle handle);

SysLock* SoftSound_TypeLock();

// The "SoftSound" type's callbacks and filters (the sound system's start
// and end delete the players first, then the plain soft sounds).
int SoftSound_OnDelete(HandleEntryHeader* entry);
int SoftSound_IsPlayer(HandleEntryHeader* entry);
int SoftSound_IsNotPlayer(HandleEntryHeader* entry);
void SoftSound_InitPlayerList();

// Fills a fresh handle's record. 0/-1 (logged).
int AddSoftSoundData(ObjectHandle handle, std::int32_t kind, std::int32_t channels, std::int32_t bits,
                     std::int32_t rate, std::int32_t isFloat, std::int64_t sampleCount);
int SoftSound_LoadBody(ObjectHandle handle, const SoundLoadSettings* settings, const char16_t* path,
                       const void* image, std::int64_t size);
// Refills a playing player's output ring from its queue. 0/-1.
int SoftSound_RefillPlayer(SoftSoundHandleData* player);

inline bool SoftSound_IsFloat(const SoftSoundHandleData& s) { return s.format.wFormatTag == 3; }
inline bool SoftSound_SameFormat(const SoftSoundHandleData& a, const SoftSoundHandleData& b) {
  return a.format.wFormatTag == b.format.wFormatTag && a.format.nChannels == b.format.nChannels &&
         a.format.nSamplesPerSec == b.format.nSamplesPerSec && a.format.wBitsPerSample == b.format.wBitsPerSample;
}

}  // namespace RuZiv
