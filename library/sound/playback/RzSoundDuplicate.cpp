// Duplicating a memory sound: a new handle whose buffers share the PCM.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

ObjectHandle Sound_Duplicate(ObjectHandle handle, int bufferCount) {
  SoundHandleData* original = Sound_LookupHandle(handle, 0);
  // Streams and sounds without a shared PCM count are refused, since the copy takes no PCM of its
  // own.
  if (original == nullptr || original->isStream != 0 || original->pcmRefCount == nullptr) return -1;
  const ObjectHandle copy = Sound_CreateHandle(0, original->is3D, original->keepOnDeleteAll);
  if (copy == -1) return -1;
  // Looked up again, so that no pointer obtained before Sound_CreateHandle is used after it.
  original = Sound_LookupHandle(handle, 0);
  SoundHandleData* sound = Sound_LookupHandle(copy, 0);
  sound->format = original->format;
  sound->pcm = original->pcm;
  sound->pcmSize = original->pcmSize;
  sound->pcmRefCount = original->pcmRefCount;
  // Counted before the first step that can fail, so the copy already holds its share when a
  // failure path deletes it.
  ++*sound->pcmRefCount;
  if (Sound_CreateBuffers(&sound->format, sound->pcmSize, 0, std::min(bufferCount, kSoundBufferSlots), copy,
                          handle, 0) != 0) {
    Log_Add(u"複製サウンドの DirectSoundBuffer の作成に失敗しました\n");
    Handle_Delete(copy);
    return -1;
  }
  // Starts at the format's own rate: with 44100 samples per second the copy gets 44100, whatever
  // the original's frequency is now.
  sound->frequency = static_cast<std::int32_t>(sound->format.nSamplesPerSec);
  if (Sound_CopyPcmToBuffers(sound) != 0) {
    Handle_Delete(copy);
    return -1;
  }
  return copy;
}

}  // namespace RuZiv
