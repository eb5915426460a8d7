// Play, stop and the playing state.

#include <algorithm>

#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzThread.h"
#include "library/core/window/RzWindow.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

namespace {

// Moves to the next buffer and sets it up from where the last one played
// (or from the start). 1 when the sound goes on playing as it is.
int PrepareNextBuffer(SoundHandleData* sound, int restart) {
  std::uint32_t position = 0;
  // Read before the index moves on, since the position wanted is that of the buffer played last.
  // It stays 0 if the query gives nothing.
  SoundBuffer_GetPosition(Sound_CurrentBuffer(sound), &position, nullptr);
  // Takes the buffers in turn, 0, 1, 2, 0 with three of them, so that a new play can overlap older
  // ones. The max keeps the remainder from dividing by zero.
  sound->currentBuffer = (sound->currentBuffer + 1) % std::max(sound->bufferCount, 1);
  SoundBuffer* buffer = &sound->buffers[sound->currentBuffer];
  if (buffer->valid == 0) return 0;
  const int playing = SoundBuffer_IsPlaying(buffer);
  if (playing == -1) return 0;
  if (playing == 1) {
    // With a single buffer the next one is the current one, so playing again without restart
    // leaves it running untouched.
    if (restart == 0) return 1;
    SoundBuffer_Stop(buffer, 0);
  }
  SoundBuffer_SetPosition(buffer, restart != 0 ? 0 : position);
  Sound_ApplyVoiceSettings(sound, buffer);
  return 0;
}

}  // namespace

SoundBuffer* Sound_CurrentBuffer(SoundHandleData* sound) {
  // A stream uses slot 0 whatever currentBuffer holds; for a memory sound the clamp keeps the
  // index inside the array.
  const int index = sound->isStream != 0 ? 0 : std::clamp(sound->currentBuffer, 0, kSoundBufferSlots - 1);
  return &sound->buffers[index];
}

void Sound_ApplyVoiceSettings(const SoundHandleData* sound, SoundBuffer* buffer) {
  for (int channel = 0; channel < kSoundChannelSlots; ++channel) {
    SoundBuffer_SetVolume(buffer, channel, sound->attenuation[channel]);
    SoundBuffer_ApplyVolume(buffer);
  }
  SoundBuffer_SetPan(buffer, std::clamp(sound->pan, kSoundPanLeft, kSoundPanRight));
  SoundBuffer_SetFrequency(buffer, sound->frequency);
}

void Sound_WaitWhilePlaying(ObjectHandle handle) {
  if (SystemWin_ProcessMessages() != 0) return;
  // Any answer but 1 ends the wait, so a handle deleted while messages are handled (-1) does not
  // hang the loop.
  while (Sound_IsPlaying(handle) == 1) {
    SysThread_Sleep(1);
    if (SystemWin_ProcessMessages() != 0) break;
  }
}

int Sound_Play(ObjectHandle handle, int playType, int restart) {
  if (g_Sound.initialized.load() == 0 || Sound_Win_IsOutputStarted() == 0) return -1;
  if (Window_IsActive() == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  // Looked up after the wait for the window, so that no pointer is held across it.
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_PlayStream(handle, playType, restart);
  // A buffer left playing counts as success at once, and even kSoundPlayWait does not wait for it.
  if (PrepareNextBuffer(sound, restart) == 1) return 0;
  if (SoundBuffer_Play(&sound->buffers[sound->currentBuffer], playType == kSoundPlayLoop ? 1 : 0) != 0)
    return -1;
  if (playType == kSoundPlayWait) Sound_WaitWhilePlaying(handle);
  return 0;
}

int Sound_Stop(ObjectHandle handle, int finishPass) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_StopStream(handle, finishPass);
  for (int i = 0; i < sound->bufferCount && i < kSoundBufferSlots; ++i) {
    SoundBuffer* buffer = &sound->buffers[i];
    if (finishPass == 0) {
      // Both marks are cleared because Sound_IsPlaying trusts them before it asks the buffer; left
      // set, they would report a stopped sound as playing.
      sound->suspended[i] = 0;
      sound->wasPlaying[i] = 0;
    }
    const int playing = SoundBuffer_IsPlaying(buffer);
    if (playing == -1) return -1;
    if (playing == 0) continue;
    if (finishPass == 0) {
      SoundBuffer_Stop(buffer, 1);
    } else if (g_Sound.mixerActive.load() != 0) {
      // The own mixer ends a buffer that does not loop at its end.
      SysLock_Enter(&g_Sound.mixerLock, __FILE__, __LINE__);
      buffer->loop = 0;
      SysLock_Leave(&g_Sound.mixerLock);
    } else {
      // Without the own mixer, the buffer is started again with its loop flag off, so that it does
      // not repeat after this pass.
      SoundBuffer_Stop(buffer, 0);
      SoundBuffer_Play(buffer, 0);
    }
  }
  return 0;
}

int Sound_IsPlaying(ObjectHandle handle) {
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  if (sound == nullptr) return -1;
  if (sound->isStream != 0) return Sound_IsStreamPlaying(handle);
  for (int i = 0; i < sound->bufferCount && i < kSoundBufferSlots; ++i) {
    // For a suspended buffer the remembered state decides, and the first suspended slot settles
    // the answer for the whole sound.
    if (sound->suspended[i] != 0) return sound->wasPlaying[i] != 0 ? 1 : 0;
    if (SoundBuffer_IsPlaying(&sound->buffers[i]) == 1) return 1;
  }
  return 0;
}

}  // namespace RuZiv
