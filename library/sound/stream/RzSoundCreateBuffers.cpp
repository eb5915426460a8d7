// A sound's output buffers: the ring of a stream sound, or the buffers of a
// memory sound (duplicates of one another, so that they share the PCM),
// and copying the PCM into them.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/numeric/RzBytes.h"
#include "library/sound/stream/RzSoundStream.h"

namespace RuZiv {

namespace {

// A null next link is the mark of a sound that is not in the list. The test and the insertion
// share one hold of the lock, so calling this twice for a sound adds it once. SoundStream_Release
// sets the links back to null to keep that test true.
void LinkIntoStreamList(SoundHandleData* sound) {
  SysLock_Enter(&g_Sound.streamListLock, __FILE__, __LINE__);
  if (sound->streamListNode.next == nullptr)
    HandleList_InsertAfter(&g_Sound.streamListHead, &sound->streamListNode, sound->header.handle, sound);
  SysLock_Leave(&g_Sound.streamListLock);
}

// The sound joins the stream list only once its ring exists, since the stream update walks that
// list. When creation fails, the sound stays unlinked with its buffer count untouched.
int CreateRing(SoundHandleData* sound, const SoundWaveFormat* format, std::int32_t byteSize) {
  if (SoundBuffer_Create(&sound->buffers[0], byteSize, format, nullptr, 1, 1, sound->is3D) != 0) {
    Log_Add(u"ストリーム風サウンドバッファの作成に失敗しました\n");
    return -1;
  }
  sound->bufferCount = 1;
  sound->isStream = 1;
  LinkIntoStreamList(sound);
  return 0;
}

void ReleaseBuffers(SoundHandleData* sound, int count) {
  for (int i = 0; i < count; ++i) SoundBuffer_Release(&sound->buffers[i]);
}

// Without a source, buffer 0 is created and the later ones duplicate it; with one, each duplicates
// the source's buffer 0. With count 3 and no source, a failed duplicate at index 2 ends the loop
// with made = 2, and the call still returns 0.
int CreateMemoryBuffers(SoundHandleData* sound, const SoundWaveFormat* format, std::int32_t byteSize,
                        int count, SoundHandleData* source) {
  int made = 0;
  for (int i = 0; i < count; ++i) {
    SoundBuffer* buffer = &sound->buffers[i];
    SoundBuffer* original = source != nullptr ? &source->buffers[0] : (i > 0 ? &sound->buffers[0] : nullptr);
    if (original != nullptr && SoundBuffer_Duplicate(buffer, original, sound->is3D) == 0) {
      ++made;
      continue;
    }
    // Only the first buffer is made fresh when no duplicate can be had;
    // a later one ends the row with the buffers made so far.
    if (original != nullptr && !(source != nullptr && i == 0)) break;
    if (SoundBuffer_Create(buffer, byteSize, format, nullptr, 1, 0, sound->is3D) != 0) {
      ReleaseBuffers(sound, made);
      Log_Add(u"DirectSoundBuffer の作成に失敗しました\n");
      return -1;
    }
    ++made;
  }
  // This can be lower than the count asked for, so loops over the buffers must use bufferCount.
  sound->bufferCount = made;
  sound->isStream = 0;
  return made > 0 ? 0 : -1;
}

}  // namespace

int Sound_CreateBuffers(const SoundWaveFormat* format, std::int32_t byteSize, int streamFlag, int count,
                        ObjectHandle handle, ObjectHandle sourceHandle, int asyncCall) {
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  if (streamFlag != 0) return CreateRing(sound, format, byteSize);
  // A source handle of -1 means no source. A failed lookup gives null too, and the first buffer is
  // then created from the format.
  SoundHandleData* source = sourceHandle != -1 ? Sound_LookupHandle(sourceHandle, asyncCall) : nullptr;
  // The clamp keeps the index inside the buffers array and makes a count of 0 or less give one
  // buffer.
  return CreateMemoryBuffers(sound, format, byteSize, std::clamp(count, 1, kSoundBufferSlots), source);
}

int Sound_CopyPcmToBuffers(SoundHandleData* sound) {
  for (int i = 0; i < sound->bufferCount; ++i) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t size1 = 0;
    std::uint32_t size2 = 0;
    SoundBuffer* buffer = &sound->buffers[i];
    const auto bytes = static_cast<std::uint32_t>(sound->pcmSize);
    if (SoundBuffer_Lock(buffer, 0, bytes, &part1, &size1, &part2, &size2) != 0) {
      Log_Add(u"サウンドデータの転送に失敗しました_1");
      return -1;
    }
    const auto* pcm = static_cast<const std::uint8_t*>(sound->pcm);
    Bytes_Copy(part1, pcm, size1);
    // The lock may hand the range back in two pieces, and the second continues where the first
    // stopped. With 1000 bytes split 600 and 400, part2 receives PCM bytes 600 to 999.
    if (part2 != nullptr) Bytes_Copy(part2, pcm + size1, size2);
    if (SoundBuffer_Unlock(buffer, part1, size1, part2, size2) != 0) {
      Log_Add(u"サウンドデータの転送に失敗しました_2");
      return -1;
    }
  }
  return 0;
}

}  // namespace RuZiv
