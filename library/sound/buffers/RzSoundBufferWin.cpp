// DirectSound buffers behind the sound buffers.

#include "library/sound/buffers/RzSoundBufferWin.h"

#include <algorithm>

#include "library/sound/output/RzSoundDirectSound.h"

namespace RuZiv {

namespace {

// Gives each sound buffer a DirectSound secondary buffer and translates requests into calls on it.
// Creation stores the interface pointer in `backEnd`, the one piece of state the operations share,
// and release clears it, so a null there makes the requests in between answer -1. Transport,
// locking and position go almost straight through, while attenuation and pan are first recomputed
// for DirectSound, which takes a single volume plus a pan that lowers one side.
dsound::IDirectSoundBuffer* Ds(SoundBuffer* buffer) {
  return static_cast<dsound::IDirectSoundBuffer*>(buffer->backEnd);
}

// DirectSound also has success codes other than DS_OK; they count as failure here.
int Result(win32::HRESULT result) { return result == dsound::DS_OK ? 0 : -1; }

}  // namespace

void SoundBuffer_Win_VolumePan(int channels, std::int32_t attenuation, std::int32_t pan, std::int32_t* volume,
                               std::int32_t* dsPan) {
  // Keeps the later sums in range: with level from -10000 to 0, v runs from 0 to 10000 and v times
  // a side factor up to 10000 fits 32 bits.
  const std::int32_t level = std::clamp(attenuation, kSoundSilentAttenuation, 0);
  if (channels > 2) {
    *volume = level;
    *dsPan = pan;
    return;
  }
  // Pan lowers only the side it moves away from. Attenuation -2000 with pan 5000 gives left 5000
  // and right 10000, so v = 8000, l = 4000 and r = 8000; the result is volume -2000 and pan 5000.
  const std::int32_t left = pan < 0 ? 10000 : 10000 - pan;
  const std::int32_t right = pan < 0 ? 10000 + pan : 10000;
  const std::int32_t v = level + 10000;
  const std::int32_t l = v * left / 10000;
  const std::int32_t r = v * right / 10000;
  // The quotient in double precision, then single, then truncated.
  auto ratio = [](std::int32_t big, std::int32_t small) {
    // `big` is the strictly louder side, so it is above zero here. Silence gives l = r = 0 and
    // takes the equal branch, which never divides.
    return static_cast<std::int32_t>(static_cast<float>(10000.0 / big * small));
  };
  if (l > r) {
    *dsPan = ratio(l, r) - 10000;
    *volume = l - 10000;
  } else if (l < r) {
    *dsPan = 10000 - ratio(r, l);
    *volume = r - 10000;
  } else {
    *dsPan = 0;
    *volume = l - 10000;
  }
}

int SoundBuffer_Win_Create(SoundBuffer* buffer, std::int32_t byteSize, const SoundWaveFormat* format,
                           SoundBuffer* source) {
  // Cleared first, so that a failed create leaves a buffer the other operations refuse. A
  // DirectSound buffer still held here would lose its pointer, so release it before creating
  // again.
  buffer->backEnd = nullptr;
  dsound::IDirectSound* ds = Sound_Win_DirectSound();
  if (ds == nullptr) return -1;
  // With a source, `byteSize` and `format` are not read, so `format` may be null then. The local
  // copy must live until the create call returns, because the description points at it.
  SoundWaveFormat wave = source != nullptr ? source->bufFormat : *format;
  dsound::DSBUFFERDESC description{};
  description.dwSize = sizeof(description);
  description.dwBufferBytes = static_cast<dsound::DWORD>(
      source != nullptr ? static_cast<std::int64_t>(source->bufFormat.nBlockAlign) * source->lengthFrames : byteSize);
  description.lpwfxFormat = &wave;
  dsound::IDirectSoundBuffer* made = Sound_Win_CreateDirectSoundBuffer(ds, &description);
  if (made == nullptr) return -1;
  buffer->backEnd = made;
  return 0;
}

// Nulling the pointer makes a second release do nothing and still return 0.
int SoundBuffer_Win_Release(SoundBuffer* buffer) {
  if (Ds(buffer) != nullptr) Ds(buffer)->Release();
  buffer->backEnd = nullptr;
  return 0;
}

int SoundBuffer_Win_IsValid(SoundBuffer* buffer) { return Ds(buffer) != nullptr ? 1 : 0; }

int SoundBuffer_Win_Play(SoundBuffer* buffer, int loop) {
  if (Ds(buffer) == nullptr) return -1;
  return Result(Ds(buffer)->Play(0, 0, loop != 0 ? dsound::DSBPLAY_LOOPING : 0));
}

int SoundBuffer_Win_Stop(SoundBuffer* buffer, int) {
  if (Ds(buffer) == nullptr) return -1;
  // The suspend argument is ignored and DirectSound's answer is dropped.
  Ds(buffer)->Stop();
  return 0;
}

int SoundBuffer_Win_IsPlaying(SoundBuffer* buffer) {
  if (Ds(buffer) == nullptr) return -1;
  dsound::DWORD status = 0;
  if (Ds(buffer)->GetStatus(&status) != dsound::DS_OK) return -1;
  return (status & dsound::DSBSTATUS_PLAYING) != 0 ? 1 : 0;
}

int SoundBuffer_Win_Lock(SoundBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void** part1,
                         std::uint32_t* size1, void** part2, std::uint32_t* size2) {
  if (Ds(buffer) == nullptr) return -1;
  // Flags 0 make DirectSound use `offset` and `bytes` as given. The pointers and sizes it returns
  // must go back through the unlock.
  return Result(Ds(buffer)->Lock(offset, bytes, part1, size1, part2, size2, 0));
}

int SoundBuffer_Win_Unlock(SoundBuffer* buffer, void* part1, std::uint32_t size1, void* part2, std::uint32_t size2) {
  if (Ds(buffer) == nullptr) return -1;
  return Result(Ds(buffer)->Unlock(part1, size1, part2, size2));
}

int SoundBuffer_Win_SetFrequency(SoundBuffer* buffer, std::int32_t hertz) {
  if (Ds(buffer) == nullptr) return -1;
  // Negative rates, such as the -1 that stands for the data's own rate, become 0, which
  // DirectSound takes as the original rate.
  Ds(buffer)->SetFrequency(static_cast<dsound::DWORD>(std::max(hertz, 0)));
  return 0;
}

int SoundBuffer_Win_GetFrequency(SoundBuffer* buffer, std::int32_t* hertz) {
  if (Ds(buffer) == nullptr) return -1;
  dsound::DWORD frequency = 0;
  // On failure `*hertz` keeps its old value.
  if (Ds(buffer)->GetFrequency(&frequency) != dsound::DS_OK) return -1;
  *hertz = static_cast<std::int32_t>(frequency);
  return 0;
}

int SoundBuffer_Win_ApplyVolumePan(SoundBuffer* buffer) {
  if (Ds(buffer) == nullptr) return -1;
  std::int32_t volume = 0;
  std::int32_t pan = 0;
  SoundBuffer_Win_VolumePan(buffer->bufFormat.nChannels, buffer->bufAttenuation[0], buffer->bufPan, &volume, &pan);
  if (buffer->bufFormat.nChannels > 2) {
    Ds(buffer)->SetVolume(volume);
    Ds(buffer)->SetPan(pan);
  } else {
    Ds(buffer)->SetPan(pan);
    Ds(buffer)->SetVolume(volume);
  }
  return 0;
}

int SoundBuffer_Win_GetPosition(SoundBuffer* buffer, std::uint32_t* playPosition, std::uint32_t* writePosition) {
  if (Ds(buffer) == nullptr) return -1;
  // Starting from zero gives the caller defined positions even when DirectSound fails and writes
  // none.
  dsound::DWORD play = 0;
  dsound::DWORD write = 0;
  Ds(buffer)->GetCurrentPosition(&play, &write);
  if (playPosition != nullptr) *playPosition = play;
  if (writePosition != nullptr) *writePosition = write;
  return 0;
}

int SoundBuffer_Win_SetPosition(SoundBuffer* buffer, std::uint32_t position) {
  if (Ds(buffer) == nullptr) return -1;
  Ds(buffer)->SetCurrentPosition(position);
  return 0;
}

}  // namespace RuZiv
