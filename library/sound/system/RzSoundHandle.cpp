// "Sound" and "Music" handles: their types, creation and deletion, the
// handle check, deleting all sounds and silencing them while the window is
// inactive; and the upkeep calls that have nothing to do in this system.

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/soft/RzSoftSound_Internal.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/system/RzSoundHandle.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

namespace {

constexpr std::int32_t kFullVolume = 255;

// Valid because the header is the first member of the record, so both share one address.
SoundHandleData* AsSound(HandleEntryHeader* entry) { return reinterpret_cast<SoundHandleData*>(entry); }

// Attenuation 0 and volume 255 describe the same full level and have to be set together. Frequency
// 0 selects the data's own rate.
int OnCreateSound(HandleEntryHeader* entry) {
  SoundHandleData* sound = AsSound(entry);
  std::fill(std::begin(sound->attenuation), std::end(sound->attenuation), 0);
  std::fill(std::begin(sound->volume), std::end(sound->volume), kFullVolume);
  sound->pan = 0;
  sound->frequency = 0;
  sound->sourceCount = 0;
  sound->fileStream = 0;
  return 0;
}

// Two passes, so that each valid buffer has been stopped before the first one is released.
void ReleaseMemorySound(SoundHandleData* sound) {
  for (SoundBuffer& buffer : sound->buffers) {
    if (buffer.valid != 0) SoundBuffer_Stop(&buffer, 0);
  }
  for (SoundBuffer& buffer : sound->buffers) {
    if (buffer.valid != 0) SoundBuffer_Release(&buffer);
  }
  // Duplicates share the PCM: the last owner frees it.
  if (sound->pcmRefCount != nullptr && --*sound->pcmRefCount == 0) {
    Memory_Free(sound->pcm);
    Memory_Free(sound->pcmRefCount);
  }
  sound->pcm = nullptr;
  sound->pcmRefCount = nullptr;
}

int OnDeleteSound(HandleEntryHeader* entry) {
  SoundHandleData* sound = AsSound(entry);
  // Playback is stopped before the data goes in either branch. A handle that was never filled has
  // isStream 0 and no valid buffer, and passes through the second branch with nothing to stop.
  if (sound->isStream != 0) {
    Sound_StopStream(entry->handle, 0);
    SoundStream_Release(sound);
  } else {
    if (sound->buffers[0].valid != 0) Sound_Stop(entry->handle, 0);
    ReleaseMemorySound(sound);
  }
  return 0;
}

// The filter given to HandleType_DeleteAll: a handle for which it returns nonzero is spared.
int IsKeptOnDeleteAll(HandleEntryHeader* entry) { return AsSound(entry)->keepOnDeleteAll; }

int OnCreateMusic(HandleEntryHeader* entry) {
  reinterpret_cast<MusicHandleData*>(entry)->volume = kFullVolume;
  return 0;
}

int OnDeleteMusic(HandleEntryHeader* entry) {
  auto* music = reinterpret_cast<MusicHandleData*>(entry);
  // Stopped first, so that the handle no longer counts as playing when its MIDI data is freed.
  if (music->playing != 0) Sound_StopMusic(entry->handle);
  Memory_Free(music->midiData);
  music->midiData = nullptr;
  return 0;
}

const char16_t* TypeName(int type) {
  for (const HandleTypeInfo& info : kHandleTypeInfos) {
    if (info.type == type) return info.name;
  }
  return u"";
}

// Stops every usable, playing buffer that is not held already and
// remembers whether it played.
void SuspendBuffers(SoundHandleData* sound) {
  for (int i = 0; i < kSoundBufferSlots; ++i) {
    SoundBuffer& buffer = sound->buffers[i];
    // Skipping held buffers makes a repeated suspend harmless. Without it the second call would
    // find the buffer stopped, overwrite wasPlaying with 0, and the sound would stay silent after
    // the resume.
    if (buffer.valid == 0 || SoundBuffer_IsUsable(&buffer) == 0 || sound->suspended[i] != 0) continue;
    const int playing = SoundBuffer_IsPlaying(&buffer);
    // The state could not be read, so the buffer is left unmarked and ResumeBuffers will not start
    // it.
    if (playing == -1) continue;
    sound->suspended[i] = 1;
    sound->wasPlaying[i] = playing;
    if (playing == 1) SoundBuffer_Stop(&buffer, 1);
  }
}

void ResumeBuffers(SoundHandleData* sound) {
  for (int i = 0; i < kSoundBufferSlots; ++i) {
    SoundBuffer& buffer = sound->buffers[i];
    if (buffer.valid == 0 || SoundBuffer_IsUsable(&buffer) == 0) continue;
    // Only a buffer that the suspend itself stopped plays on, with its own loop setting. One that
    // was idle at the time just loses its mark.
    if (sound->suspended[i] == 1 && sound->wasPlaying[i] == 1) SoundBuffer_Play(&buffer, buffer.loop);
    sound->suspended[i] = 0;
  }
}

}  // namespace

// The same lock that Sound_SuspendSounds holds during its walk, so code under SoundTypeLock and a
// suspend exclude each other.
SysLock* Sound_HandleTypeLock() { return &g_HandleTypeTable[kHandleType_Sound].lock; }

// The type numbers index g_HandleTypeTable and are also part of each handle's bits. "SoftSound"
// has no creation callback, and its player list is set up before its type is registered.
void SoundHandle_RegisterTypes() {
  HandleType_Register(kHandleType_Sound, sizeof(SoundHandleData), kSoundHandleMaximum, OnCreateSound,
                      OnDeleteSound, TypeName(kHandleType_Sound));
  SoftSound_InitPlayerList();
  HandleType_Register(kHandleType_SoftSound, sizeof(SoftSoundHandleData), kSoftSoundHandleMaximum, nullptr,
                      SoftSound_OnDelete, TypeName(kHandleType_SoftSound));
  HandleType_Register(kHandleType_Music, sizeof(MusicHandleData), kMusicHandleMaximum, OnCreateMusic,
                      OnDeleteMusic, TypeName(kHandleType_Music));
}

void SoundHandle_DeleteAllForEnd() {
  HandleType_DeleteAll(kHandleType_Sound, IsKeptOnDeleteAll);
  // Players first: they own sound buffers.
  HandleType_DeleteAll(kHandleType_SoftSound, SoftSound_IsNotPlayer);
  // With no filter nothing is spared, so this takes the soft sounds that the pass above left.
  HandleType_DeleteAll(kHandleType_SoftSound, nullptr);
}

// Has to work on its own as well: after a start that failed before `initialized` was set,
// Sound_TerminateSystem skips SoundHandle_DeleteAllForEnd and comes straight here. That is why the
// soft-sound players are deleted again before their type goes.
void SoundHandle_UnregisterTypes() {
  HandleType_DeleteAll(kHandleType_Music, nullptr);
  HandleType_DeleteAll(kHandleType_SoftSound, SoftSound_IsNotPlayer);
  HandleType_Unregister(kHandleType_Sound);
  HandleType_Unregister(kHandleType_SoftSound);
  HandleType_Unregister(kHandleType_Music);
}

// The pointer belongs to the handle table and stays good only while the handle lives, so it should
// not be kept beyond the operation at hand.
SoundHandleData* Sound_LookupHandle(ObjectHandle handle, int asyncCall) {
  if (g_Sound.initialized.load() == 0 || Sound_Win_IsOutputStarted() == 0) return nullptr;
  // The type is read from the handle's own bits, so -1 or a handle of another type is turned away
  // before the table is searched.
  if (handle < 0 || ((handle & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Sound) return nullptr;
  HandleEntryHeader* entry = Handle_Lookup(handle);
  if (entry == nullptr) return nullptr;
  // The handle may be deleted during the wait, so the entry is looked up again and the old pointer
  // dropped. The loading job passes asyncCall, as it would otherwise wait for itself to finish.
  if (asyncCall == 0 && entry->asyncCount != 0) {
    Handle_WaitAsync(handle);
    entry = Handle_Lookup(handle);
  }
  return entry != nullptr ? AsSound(entry) : nullptr;
}

ObjectHandle Sound_CreateHandle(int async, int is3D, int keepOnDeleteAll) {
  const ObjectHandle handle = Handle_Create(kHandleType_Sound, async, -1);
  if (handle == -1) return -1;
  SoundHandleData* sound = AsSound(Handle_Lookup(handle));
  sound->keepOnDeleteAll = keepOnDeleteAll;
  sound->is3D = is3D;
  return handle;
}

// Unlike the pass at the system's end, this leaves the soft sounds and their players alone.
int Sound_DeleteAll() {
  if (g_Sound.initialized.load() == 0) return -1;
  HandleType_DeleteAll(kHandleType_Sound, IsKeptOnDeleteAll);
  return 0;
}

int Sound_SuspendSounds(int suspend) {
  CallTrace_Record("Sound_SuspendSounds");
  if (g_Sound.initialized.load() == 0 || Sound_Win_IsOutputStarted() == 0) return -1;
  HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Sound];
  // Held for the whole walk, so that no handle is added or removed under the loop and stream state
  // does not change between two buffers of a sound.
  SysLock_Enter(&type.lock, __FILE__, __LINE__);
  // The list runs between two sentinels. The tail carries no sound and must not be passed to
  // AsSound.
  for (HandleListNode* node = type.listHead.next; node != nullptr && node != &type.listTail;
       node = node->next) {
    SoundHandleData* sound = AsSound(static_cast<HandleEntryHeader*>(node->data));
    if (suspend != 0) {
      SuspendBuffers(sound);
    } else {
      ResumeBuffers(sound);
    }
  }
  SysLock_Leave(&type.lock);
  return 0;
}

// Does no work and only reports whether the output is running, as does the next call.
int Sound_PrunePlayingList() { return Sound_Win_IsOutputStarted() != 0 ? 0 : -1; }

int Sound_DeleteFinishedAutoDelete() { return Sound_Win_IsOutputStarted() != 0 ? 0 : -1; }

// No "Music" handle is ever created, so there is nothing to update.
int Sound_UpdateMusicHandles() {
  if (Sound_Win_IsOutputStarted() == 0 || g_HandleTypeTable[kHandleType_Music].initialized == 0) return -1;
  return 0;
}

int Sound_StopMusic(ObjectHandle handle) {
  HandleEntryHeader* entry = Handle_Lookup(handle);
  // A live handle of another type would also be found by the lookup, and the cast below would then
  // write into a foreign record.
  if (entry == nullptr || ((handle & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Music) return -1;
  auto* music = reinterpret_cast<MusicHandleData*>(entry);
  // Only the flags are cleared. The MIDI data stays until OnDeleteMusic frees it.
  music->playing = 0;
  music->loop = 0;
  return 0;
}

int Sound_EndMusicFilePlayback() { return CallTrace_Record("Sound_EndMusicFilePlayback"); }

}  // namespace RuZiv
