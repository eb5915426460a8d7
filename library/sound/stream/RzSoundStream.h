#pragma once
// Stream sounds: buffer 0 of the sound is a ring that the stream update
// (every 10 ms on the stream thread, or once per message-pump pass) keeps
// filled ahead of the play cursor from up to three sources played one
// after another. Looping jumps the read position back and remembers where
// in the ring the jump was written, so that the reported position follows.
//
// Everything here runs under the "Sound" handle type's lock, which the
// stream update takes before the stream-list lock.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

// A locked range of the ring as the refill sees it.
struct StreamRegion {
  std::int32_t start;
  std::uint8_t* part1;
  std::uint8_t* part2;
  std::uint32_t size1;
  std::uint32_t size2;
  std::uint32_t used1;
  std::uint32_t used2;
  std::uint32_t left1;
  std::uint32_t left2;
};

// Adds one source read from `stream` (seeked to its start first). Type 3
// reads the stream while playing and the caller must leave it open
// (*callerCloses 0); types 0 and 2 copy it, and the caller closes it. When
// the settings hold no loop range and do not ignore it, the data's own
// range is written into them. 0/-1.
int AddSreamSound(SoundLoadSettings* settings, const StreamFuncs* funcs, void* stream, int loopCount,
                  ObjectHandle handle, int dataType, int* callerCloses, ObjectHandle shareHandle,
                  int asyncCall);
int Sound_AddStreamFile(SoundLoadSettings* settings, const char16_t* path, int loopCount, ObjectHandle handle,
                        int dataType, ObjectHandle shareHandle, int asyncCall);
// The image is copied; the caller keeps its own.
int Sound_AddStreamMemory(SoundLoadSettings* settings, const void* image, std::int32_t size, int loopCount,
                          ObjectHandle handle, int dataType, ObjectHandle shareHandle, int asyncCall);

// A stream's ring (one buffer of byteSize) or a memory sound's buffers
// (count of them, duplicates of the source sound's first buffer when one is
// given). 0/-1.
int Sound_CreateBuffers(const SoundWaveFormat* format, std::int32_t byteSize, int streamFlag, int count,
                        ObjectHandle handle, ObjectHandle sourceHandle, int asyncCall);
// Copies a memory sound's PCM into each of its buffers. 0, or -1 (logged).
int Sound_CopyPcmToBuffers(SoundHandleData* sound);

// Moves the read and play positions to `position` at the first source,
// with no loop counted and no jump pending; the next prepare refills the
// ring from there.
void Sound_RewindStream(SoundHandleData* sound, std::int64_t position);
// Rewinds the ring and fills it once, unless the stream is active already
// or plays. 0.
int Sound_PrepareStream(ObjectHandle handle, int asyncCall);
int Sound_PlayStream(ObjectHandle handle, int playType, int restart);
// 1 when the stream plays already and may not restart, else 0 (or -1).
int Sound_SetupStreamPlay(ObjectHandle handle, int playType, int restart);
// Flag 1: end after the current pass. Otherwise stop now, keeping the
// ring and the positions. 0/-1.
int Sound_StopStream(ObjectHandle handle, int finishPass);
int Sound_IsStreamPlaying(ObjectHandle handle);
int Sound_BindStreamBuffer(SoundHandleData* sound, ObjectHandle handle, SoundBuffer** buffer, int force);

int Sound_RefillStream(ObjectHandle handle, int asyncCall);
int Sound_RefillStreamData(SoundHandleData* sound);
int Sound_OnStreamSourceEnd(SoundHandleData* sound, StreamRegion* region, std::int32_t cursor);
// cursor -1 reads the ring's play cursor. 0.
int Sound_UpdateStreamPlayPosition(SoundHandleData* sound, std::int32_t cursor);

std::int64_t Sound_GetStreamPosition(ObjectHandle handle);
std::int64_t Sound_GetStreamPositionMs(ObjectHandle handle);
int Sound_SetStreamPositionEx(std::int64_t bytes, ObjectHandle handle, int asyncCall);
int Sound_SetStreamPosition(std::int64_t bytes, ObjectHandle handle);
int Sound_SetStreamPositionMs(std::int64_t milliseconds, ObjectHandle handle);

// Writes up to `bytes` of silence into what is left of the region; bytes
// written.
std::uint32_t StreamRegion_FillSilence(const SoundHandleData* sound, StreamRegion* region,
                                       std::uint32_t bytes);
// Reads up to `bytes` from the converter into what is left of the region;
// bytes read.
std::uint32_t StreamRegion_ReadFromConverter(StreamRegion* region, SoundConvertState* converter,
                                             std::uint32_t bytes);
// The ring offset the region's next byte goes to.
std::int32_t StreamRegion_WriteOffset(const StreamRegion* region, std::int32_t ringSize);

// Stops a stream sound and releases its sources and its ring; unlinks it
// from the stream list. The delete hook's part for stream sounds.
void SoundStream_Release(SoundHandleData* sound);

}  // namespace RuZiv
