// Preparing, playing and stopping a stream sound, and its playing state.

#include <algorithm>

#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

// Clearing streamActive is what makes the next prepare refill. The ring's contents and write
// position stay as they are until then.
void Sound_RewindStream(SoundHandleData* sound, std::int64_t position) {
  sound->readPos = position;
  sound->playPos = position;
  sound->jumpPending = 0;
  sound->loopCounter = 0;
  sound->currentSource = 0;
  sound->streamActive = 0;
}

int Sound_BindStreamBuffer(SoundHandleData* sound, ObjectHandle /*handle*/, SoundBuffer** buffer,
                           int /*force*/) {
  // Every stream of this system has a ring of its own.
  *buffer = &sound->buffers[0];
  return sound->buffers[0].valid != 0 ? 0 : -1;
}

// A stopped stream that is still active returns early here, so playing it again goes on with the
// data already in the ring. Only a rewound stream gets the reset and first fill below.
int Sound_PrepareStream(ObjectHandle handle, int asyncCall) {
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  if (sound->isStream == 0) return 0;
  SoundBuffer* ring = &sound->buffers[0];
  if (asyncCall == 0 && SoundBuffer_IsPlaying(ring) == 1) return 0;
  if (sound->streamActive != 0) return 0;
  SoundBuffer_SetPosition(ring, 0);
  // This mark makes the refill take its first-fill path, which writes from offset 0 and works on a
  // ring that is not playing yet.
  sound->writePos = kStreamNotFilled;
  sound->validStart = -1;
  sound->lastCursor = 0;
  sound->ringLead = 0;
  sound->lastPlayedFrames = -1;
  sound->endReached = 0;
  const std::int64_t align = std::max<std::int64_t>(sound->format.nBlockAlign, 1);
  // The converter seeks in frames while readPos counts bytes: with 4-byte frames, 4000 becomes
  // frame 1000.
  SoundConvert_SeekSample(&sound->sources[sound->currentSource].converter, sound->readPos / align);
  {
    SoundTypeLock lock;
    // Must be set before the refill, which returns at once for an inactive stream.
    sound->streamActive = 1;
  }
  Sound_RefillStreamData(sound);
  return 0;
}

int Sound_SetupStreamPlay(ObjectHandle handle, int playType, int restart) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  SoundBuffer* ring = nullptr;
  Sound_BindStreamBuffer(sound, handle, &ring, 1);
  if (restart == 0 && SoundBuffer_IsPlaying(ring) == 1) return 1;
  Sound_StopStream(handle, 0);
  // Bit 2 of the exclusive or is set when the old and new play types differ in that bit, as with 1
  // and 3. A stream whose sources had all run out then starts again from 0.
  if (((sound->streamPlayType ^ playType) & 2) != 0 && sound->allSourcesDone != 0) {
    sound->allSourcesDone = 0;
    Sound_RewindStream(sound, 0);
  }
  if (restart != 0) {
    sound->allSourcesDone = 0;
    if (sound->playPos != 0) Sound_RewindStream(sound, 0);
  }
  sound->streamPlayType = playType;
  sound->stopAfterLoop = 0;
  Sound_PrepareStream(handle, 0);
  Sound_ApplyVoiceSettings(sound, ring);
  return 0;
}

int Sound_PlayStream(ObjectHandle handle, int playType, int restart) {
  {
    SoundTypeLock lock;
    if (Sound_LookupHandle(handle, 0) == nullptr) return -1;
    // A result of 1, already playing with no restart allowed, also makes this call return -1.
    if (Sound_SetupStreamPlay(handle, playType, restart) != 0) return -1;
    SoundHandleData* sound = Sound_LookupHandle(handle, 0);
    // The ring always loops: the stream decides when to end.
    if (SoundBuffer_Play(&sound->buffers[0], 1) != 0) return -1;
  }
  // The wait stands outside the lock's scope because the stream update takes the same lock.
  // Waiting with it held would keep the stream thread from refilling the ring.
  if (playType == kSoundPlayWait) Sound_WaitWhilePlaying(handle);
  return 0;
}

int Sound_StopStream(ObjectHandle handle, int finishPass) {
  if (g_Sound.initialized.load() == 0 || Sound_Win_IsOutputStarted() == 0) return -1;
  SoundTypeLock lock;
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  // Brings playPos up to the cursor before the ring stops, so the position kept is the one
  // reached.
  Sound_UpdateStreamPlayPosition(sound, -1);
  SoundBuffer* ring = nullptr;
  Sound_BindStreamBuffer(sound, handle, &ring, 0);
  if (finishPass == 1) {
    sound->stopAfterLoop = 1;
    // With the loop type left in place, the end of the last source would jump back to the first
    // instead of ending the stream.
    if (sound->streamPlayType == kSoundPlayLoop) sound->streamPlayType = kSoundPlayBackground;
    return 0;
  }
  const int playing = SoundBuffer_IsPlaying(ring);
  if (playing == -1) return -1;
  if (playing == 1) {
    SoundBuffer_Stop(ring, finishPass);
    sound->suspended[0] = 0;
    sound->wasPlaying[0] = 0;
  }
  return 0;
}

int Sound_IsStreamPlaying(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->buffers[0].valid == 0) return 0;
  // While suspended, the answer comes from the remembered state, not from the ring.
  if (sound->suspended[0] != 0) return sound->wasPlaying[0] != 0 ? 1 : 0;
  return SoundBuffer_IsPlaying(&sound->buffers[0]) == 1 ? 1 : 0;
}

}  // namespace RuZiv
