// Least bodies of the stream sounds, the soft-sound players and the
// converters, which come later; and the stream sound's part of deleting a
// handle as far as the handle record has it.

#include "library/sound/stream/RzSoundStream.h"

#include "library/core/system/RzCallTrace.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

void SoundStream_Release(SoundHandleData* sound) {
  SysLock_Enter(&g_Sound.streamListLock, __FILE__, __LINE__);
  if (sound->streamListNode.next != nullptr) HandleList_Remove(&sound->streamListNode);
  sound->streamListNode.next = sound->streamListNode.previous = nullptr;
  SysLock_Leave(&g_Sound.streamListLock);
  if (sound->buffers[0].valid != 0) SoundBuffer_Release(&sound->buffers[0]);
}

int Sound_UpdateStreams() { return 0; }

int Sound_UpdateSoftPlayers() { return 0; }

int Sound_SuspendSoftPlayers(int /*suspend*/) { return CallTrace_Record("Sound_SuspendSoftPlayers"); }

int SoundConvert_InitializeSystem() { return CallTrace_Record("SoundConvert_InitializeSystem"); }

int SoundConvert_TerminateSystem() { return CallTrace_Record("SoundConvert_TerminateSystem"); }

}  // namespace RuZiv
