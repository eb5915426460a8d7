// The play position of a stream sound: read, and set (which rewinds the
// ring so that the next play refills from there).

#include <algorithm>

#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

std::int64_t Sound_GetStreamPosition(ObjectHandle handle) {
  SoundTypeLock lock;
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  // playPos moves only when it is updated, so it is brought up to the ring's cursor before it is
  // returned.
  Sound_UpdateStreamPlayPosition(sound, -1);
  return sound->playPos;
}

std::int64_t Sound_GetStreamPositionMs(ObjectHandle handle) {
  const std::int64_t bytes = Sound_GetStreamPosition(handle);
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (bytes < 0 || sound == nullptr) return -1;
  const std::int64_t align = std::max<std::int64_t>(sound->format.nBlockAlign, 1);
  const std::int64_t ms = Sound_SamplesToMs(sound->format.nSamplesPerSec, bytes / align);
  // The result never exceeds the sound's total time.
  return std::min(ms, Sound_GetTotalTimeMs(handle));
}

int Sound_SetStreamPositionEx(std::int64_t bytes, ObjectHandle handle, int asyncCall) {
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  // Read before the stop below, which would make the answer 0.
  const bool playing = Sound_IsStreamPlaying(handle) == 1;
  Sound_StopStream(handle, 0);
  int result = -1;
  {
    SoundTypeLock lock;
    const std::int64_t align = std::max<std::int64_t>(sound->format.nBlockAlign, 1);
    // Only sounds with at most one source can be positioned, and the very end is still accepted. A
    // refused position returns -1 and leaves the read and play positions as the stop left them.
    if (bytes >= 0 && bytes / align <= sound->totalSamples && sound->sourceCount <= 1) {
      // Whole frames, so that the channels stay in their places.
      Sound_RewindStream(sound, bytes - bytes % align);
      result = 0;
    }
  }
  // Playback resumes even after a refused position, then from where it stopped. After an accepted
  // one, the rewind has made the stream inactive, so the play call refills the ring from the new
  // place.
  if (playing) Sound_PlayStream(handle, sound->streamPlayType, 0);
  return result;
}

int Sound_SetStreamPosition(std::int64_t bytes, ObjectHandle handle) {
  return Sound_SetStreamPositionEx(bytes, handle, 0);
}

int Sound_SetStreamPositionMs(std::int64_t milliseconds, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  const std::int64_t frames = Sound_MsToSamples(sound->format.nSamplesPerSec, milliseconds);
  // Multiplying whole frames by the block size gives an offset that needs no rounding.
  return Sound_SetStreamPositionEx(frames * sound->format.nBlockAlign, handle, 0);
}

}  // namespace RuZiv
