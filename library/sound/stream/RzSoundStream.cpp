// The stream sound's part of deleting a handle.

#include "library/sound/stream/RzSoundStream.h"

#include "library/core/memory/RzMemory.h"

namespace RuZiv {

void SoundStream_Release(SoundHandleData* sound) {
  SysLock_Enter(&g_Sound.streamListLock, __FILE__, __LINE__);
  // Unlinking comes before anything is released, so a later walk of the stream list can't reach a
  // sound whose converters are gone.
  if (sound->streamListNode.next != nullptr) HandleList_Remove(&sound->streamListNode);
  sound->streamListNode.next = sound->streamListNode.previous = nullptr;
  SysLock_Leave(&g_Sound.streamListLock);
  for (int i = 0; i < sound->sourceCount && i < kStreamSourceSlots; ++i) {
    StreamSource& source = sound->sources[i];
    // The converter reads the streams below, so it goes first.
    const StreamFuncs fileFuncs = source.converter.convFuncs;
    // Both values are taken before the converter is terminated, so the close below does not depend
    // on what termination leaves in its state.
    void* fileStream = source.converter.convStream;
    SoundConvert_Terminate(&source.converter);
    // A type 3 stream is closed here only by the sound marked as its owner.
    if (sound->ownsSource[i] != 0 && source.sourceDataType == 3 && fileStream != nullptr)
      fileFuncs.close(fileStream);
    if (source.sourceStream != nullptr) source.sourceFuncs.close(source.sourceStream);
    source.sourceStream = nullptr;
    Memory_Free(source.image);
    source.image = nullptr;
  }
  sound->sourceCount = 0;
  if (sound->buffers[0].valid != 0) SoundBuffer_Release(&sound->buffers[0]);
}

}  // namespace RuZiv
