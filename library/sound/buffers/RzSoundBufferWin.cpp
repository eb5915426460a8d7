// Least bodies of the DirectSound buffers: no DirectSound output exists
// yet, so no buffer of it does either.

#include "library/sound/buffers/RzSoundBufferWin.h"

namespace RuZiv {

int SoundBuffer_Win_Create(SoundBuffer*, std::int32_t, const SoundWaveFormat*, SoundBuffer*) { return -1; }
// The own-mixer path calls this too and finds nothing to release.
int SoundBuffer_Win_Release(SoundBuffer* buffer) {
  buffer->backEnd = nullptr;
  return 0;
}
int SoundBuffer_Win_IsValid(SoundBuffer*) { return 0; }
int SoundBuffer_Win_Play(SoundBuffer*, int) { return -1; }
int SoundBuffer_Win_Stop(SoundBuffer*, int) { return -1; }
int SoundBuffer_Win_IsPlaying(SoundBuffer*) { return -1; }
int SoundBuffer_Win_Lock(SoundBuffer*, std::uint32_t, std::uint32_t, void**, std::uint32_t*, void**,
                         std::uint32_t*) {
  return -1;
}
int SoundBuffer_Win_Unlock(SoundBuffer*, void*, std::uint32_t, void*, std::uint32_t) { return -1; }
int SoundBuffer_Win_SetFrequency(SoundBuffer*, std::int32_t) { return -1; }
int SoundBuffer_Win_GetFrequency(SoundBuffer*, std::int32_t*) { return -1; }
int SoundBuffer_Win_ApplyVolumePan(SoundBuffer*) { return -1; }
int SoundBuffer_Win_GetPosition(SoundBuffer*, std::uint32_t*, std::uint32_t*) { return -1; }
int SoundBuffer_Win_SetPosition(SoundBuffer*, std::uint32_t) { return -1; }

}  // namespace RuZiv
