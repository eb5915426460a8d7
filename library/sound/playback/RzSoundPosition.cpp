// Length and play position of a sound, in frames, bytes and milliseconds.

#include <algorithm>

#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

namespace {

// Converts between milliseconds, frames and bytes and uses this to report or move the play
// position. A stream sound is passed to the stream functions, while a memory sound is handled on
// its current buffer, whose position is a 32-bit byte offset. Milliseconds become frames first and
// bytes second, so a position set by time falls on a whole frame. A block align of 0 counts as 1,
// which keeps the divisions valid.
std::int64_t BlockAlign(const SoundHandleData* sound) {
  return std::max<std::int64_t>(sound->format.nBlockAlign, 1);
}

}  // namespace

std::int64_t Sound_MsToSamples(std::int64_t rate, std::int64_t milliseconds) {
  // The wide product cannot overflow before the division. 1 ms at 44100 Hz is 44.1 frames and
  // gives 44.
  return static_cast<std::int64_t>(static_cast<__int128>(milliseconds) * rate / 1000);
}

std::int64_t Sound_SamplesToMs(std::int64_t rate, std::int64_t frames) {
  if (rate == 0) return 0;
  // Truncates as well, so a round trip can lose a millisecond: those 44 frames come back as 0 ms.
  return static_cast<std::int64_t>(static_cast<__int128>(frames) * 1000 / rate);
}

std::int64_t Sound_GetTotalSamples(ObjectHandle handle, int asyncCall) {
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return sound->totalSamples;
  // Bytes of an incomplete last frame are not counted: 176402 bytes in 4-byte frames make 44100
  // frames.
  return sound->pcmSize / BlockAlign(sound);
}

std::int64_t Sound_GetTotalTimeMs(ObjectHandle handle) {
  const std::int64_t frames = Sound_GetTotalSamples(handle, 0);
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (frames < 0 || sound == nullptr) return -1;
  return Sound_SamplesToMs(sound->format.nSamplesPerSec, frames);
}

std::int64_t Sound_GetPosition(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_GetStreamPosition(handle);
  std::uint32_t position = 0;
  if (SoundBuffer_GetPosition(Sound_CurrentBuffer(sound), &position, nullptr) != 0) return -1;
  return position;
}

std::int64_t Sound_GetPositionMs(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_GetStreamPositionMs(handle);
  const std::int64_t bytes = Sound_GetPosition(handle);
  if (bytes < 0) return -1;
  return Sound_SamplesToMs(sound->format.nSamplesPerSec, bytes / BlockAlign(sound));
}

int Sound_SetPosition(std::int64_t bytes, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_SetStreamPosition(bytes, handle);
  // The buffer takes 32 bits, so a larger value is refused instead of being cut by the cast. The
  // offset is not rounded to a frame here.
  if (bytes < 0 || bytes > UINT32_MAX) return -1;
  return SoundBuffer_SetPosition(Sound_CurrentBuffer(sound), static_cast<std::uint32_t>(bytes));
}

int Sound_SetPositionMs(std::int64_t milliseconds, ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_SetStreamPositionMs(milliseconds, handle);
  const std::int64_t frames = Sound_MsToSamples(sound->format.nSamplesPerSec, milliseconds);
  // Far past the end the byte count would not fit any position; refused here
  // as a buffer refuses every position beyond 32 bits.
  const __int128 bytes = static_cast<__int128>(frames) * BlockAlign(sound);
  if (bytes < 0 || bytes > UINT32_MAX) return -1;
  return Sound_SetPosition(static_cast<std::int64_t>(bytes), handle);
}

}  // namespace RuZiv
