// Soft-sound handles: the record's set-up and release, creation (now or
// as a job), deletion and the format queries.

#include <limits>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/soft/RzSoftSoundJob.h"
#include "library/sound/soft/RzSoftSound_Internal.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

// Creates, finds and releases soft sounds, which are either plain sample blocks or players with an
// output buffer and a queue. Creation takes a new handle, then sets up its record at once or
// through a queued job, both from the same parameters; a failure seen at that point deletes the
// handle again. The queries for plain sounds go through SoftSound_LookupPlain, which waits for a
// pending job. Players are also linked into the list between these two nodes, which must be
// initialised before the first player is made and is changed under the type lock.
HandleListNode g_SoftPlayerListHead;
HandleListNode g_SoftPlayerListTail;

namespace {

// The format tags of the WAVE format for integer PCM and for IEEE float samples.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;

// Valid only as long as the record begins with its HandleEntryHeader.
SoftSoundHandleData* AsSoft(HandleEntryHeader* entry) { return reinterpret_cast<SoftSoundHandleData*>(entry); }

bool IsSoftSoundHandle(ObjectHandle handle) {
  // Negative values are refused first, since the type bits of -1 are all set and say nothing about
  // a type.
  return handle >= 0 && ((handle & kHandleTypeMask) >> kHandleTypeShift) == kHandleType_SoftSound;
}

// One second of data in whole frames, and about 1/32 s in whole frames.
std::int32_t RoundUpToFrames(std::int64_t bytes, std::int32_t align) {
  // Rounds up to a multiple of align: 176401 bytes with 4-byte frames become 176404.
  return static_cast<std::int32_t>((bytes + align - 1) / align * align);
}

int SetUpPlayer(SoftSoundHandleData* soft) {
  RingBuffer_Init(&soft->queue);
  soft->queuedFrames = 0;
  const std::int32_t align = soft->format.nBlockAlign;
  // 16-bit stereo at 44100 Hz has 176400 bytes a second, already whole frames, so that is the ring
  // size.
  const std::int32_t ringSize = RoundUpToFrames(soft->format.nAvgBytesPerSec & 0xFFFFFF, align);
  if (SoundBuffer_Create(&soft->output, ringSize, &soft->format, nullptr, 1, 1, 0) != 0) {
    Log_Add(u"ソフトサウンドプレイヤー用サウンドバッファの作成に失敗しました");
    return -1;
  }
  soft->playerRingSize = ringSize;
  soft->playerWritePos = 0;
  soft->playerEndMark = -1;
  soft->playerLastCursor = 0;
  soft->playerPastEnd = 0;
  // Eight 256ths of a second; the product is formed in 64 bits so that it cannot overflow. 176400
  // bytes a second give 5512, a multiple of 4 already.
  soft->playerLead = RoundUpToFrames((static_cast<std::int64_t>(soft->format.nAvgBytesPerSec) * 8) >> 8, align);
  soft->playing = 0;
  // Linking comes last, so the list never gets a player whose output buffer could not be made.
  SysLock_Enter(SoftSound_TypeLock(), __FILE__, __LINE__);
  HandleList_InsertAfter(&g_SoftPlayerListHead, &soft->listNode, -1, soft);
  SysLock_Leave(SoftSound_TypeLock());
  return 0;
}

}  // namespace

SysLock* SoftSound_TypeLock() { return &g_HandleTypeTable[kHandleType_SoftSound].lock; }

void SoftSound_InitPlayerList() { HandleList_InitPair(&g_SoftPlayerListHead, &g_SoftPlayerListTail); }

SoftSoundHandleData* SoftSound_Lookup(ObjectHandle handle, int wait) {
  if (g_Sound.initialized.load() == 0 || !IsSoftSoundHandle(handle)) return nullptr;
  HandleEntryHeader* entry = Handle_Lookup(handle);
  if (entry == nullptr) return nullptr;
  if (wait != 0 && entry->asyncCount != 0) {
    Handle_WaitAsync(handle);
    // The entry is looked up again because the handle may have been deleted during the wait.
    entry = Handle_Lookup(handle);
  }
  return entry != nullptr ? AsSoft(entry) : nullptr;
}

SoftSoundHandleData* SoftSound_LookupPlain(ObjectHandle handle) {
  // Waiting matters for the test below, as kind is only filled in by the set-up, which may still
  // be queued.
  SoftSoundHandleData* soft = SoftSound_Lookup(handle, 1);
  return soft != nullptr && soft->kind == kSoftSoundPlain ? soft : nullptr;
}

int SoftSound_IsPlayer(HandleEntryHeader* entry) { return AsSoft(entry)->kind == kSoftSoundPlayer ? 1 : 0; }
int SoftSound_IsNotPlayer(HandleEntryHeader* entry) { return SoftSound_IsPlayer(entry) == 0 ? 1 : 0; }

int SoftSound_OnDelete(HandleEntryHeader* entry) {
  SoftSoundHandleData* soft = AsSoft(entry);
  if (soft->kind == kSoftSoundPlayer) {
    SysLock_Enter(SoftSound_TypeLock(), __FILE__, __LINE__);
    RingBuffer_Release(&soft->queue);
    // The set-up may have failed half-way, so the buffer is released only if it was made and the
    // node unlinked only if it was linked.
    if (soft->output.valid != 0) SoundBuffer_Release(&soft->output);
    if (soft->listNode.next != nullptr) HandleList_Remove(&soft->listNode);
    SysLock_Leave(SoftSound_TypeLock());
  } else {
    Memory_Free(soft->sampleData);
    soft->sampleData = nullptr;
  }
  return 0;
}

int AddSoftSoundData(ObjectHandle handle, std::int32_t kind, std::int32_t channels, std::int32_t bits,
                     std::int32_t rate, std::int32_t isFloat, std::int64_t sampleCount) {
  if (g_Sound.initialized.load() == 0) return -1;
  // Does not wait for the handle's job, because a record whose asynchronous set-up is still
  // running must be reachable here.
  SoftSoundHandleData* soft = SoftSound_Lookup(handle, 0);
  if (soft == nullptr || channels <= 0 || rate <= 0 || sampleCount < 0) return -1;
  if (isFloat != 0) bits = 32;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return -1;
  // Stored before the steps that allocate, because SoftSound_OnDelete chooses by kind what to
  // release after a failure.
  soft->kind = kind;
  SoundWaveFormat& f = soft->format;
  f.wFormatTag = isFloat != 0 ? kFormatFloat : kFormatPcm;
  f.nChannels = static_cast<std::uint16_t>(channels);
  f.nSamplesPerSec = static_cast<std::uint32_t>(rate);
  f.wBitsPerSample = static_cast<std::uint16_t>(bits);
  // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame.
  f.nBlockAlign = static_cast<std::uint16_t>(bits / 8 * channels);
  f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
  f.cbSize = 0;
  // A player holds no sample block, so sampleCount is not used for it.
  if (kind == kSoftSoundPlayer) return SetUpPlayer(soft);
  soft->sampleCount = sampleCount;
  // The data must stay below 4 GiB; a larger request fails like a failed
  // allocation instead of wrapping round to a short block.
  const std::int64_t bytes = sampleCount * f.nBlockAlign;
  // Dividing the limit avoids relying on the product: with 4-byte frames up to 1073741823 frames
  // fit.
  const bool fits = sampleCount <= std::numeric_limits<std::uint32_t>::max() / f.nBlockAlign;
  // An empty sound still gets one byte, so that a null pointer means failure only.
  soft->sampleData = fits ? static_cast<std::uint8_t*>(Memory_Alloc(
                                static_cast<std::size_t>(bytes > 0 ? bytes : 1), __FILE__, __LINE__))
                          : nullptr;
  if (soft->sampleData == nullptr) {
    Log_Add(u"ソフトハンドルの波形を格納するメモリ領域の確保に失敗しました in AddSoftSoundData");
    return -1;
  }
  return 0;
}

int SoftSound_SetupData(std::int32_t kind, std::int32_t channels, std::int32_t bits, std::int32_t rate,
                        std::int64_t sampleCount, std::int32_t isFloat, ObjectHandle handle,
                        ObjectHandle likeHandle) {
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  // The model's format replaces all four values passed in. Its query waits for the model's own job
  // and fails for a player, which therefore cannot serve as a model.
  if (likeHandle >= 0 && SoftSound_GetFormat(likeHandle, &channels, &bits, &rate, &isFloat) != 0) return -1;
  return AddSoftSoundData(handle, kind, channels, bits, rate, isFloat, sampleCount);
}

ObjectHandle SoftSound_NewHandle() {
  if (g_Sound.initialized.load() == 0) return -1;
  if (Window_MustWaitWhileInactive() != 0) Window_WaitWhileInactive();
  return Handle_Create(kHandleType_SoftSound, 0, -1);
}

ObjectHandle SoftSound_Create(std::int32_t kind, std::int32_t channels, std::int32_t bits, std::int32_t rate,
                              std::int64_t sampleCount, std::int32_t isFloat, ObjectHandle likeHandle, int async) {
  const ObjectHandle handle = SoftSound_NewHandle();
  if (handle == -1) return -1;
  const SoftSoundCreateJob job{handle, kind, channels, bits, rate, sampleCount, isFloat, likeHandle};
  // For a queued job the result tells only whether queuing worked; a later failure of the set-up
  // is not seen here.
  const int result = async != 0 ? SoftSoundJob_QueueCreate(job)
                                : SoftSound_SetupData(kind, channels, bits, rate, sampleCount, isFloat, handle,
                                                      likeHandle);
  // Deleting the handle also releases whatever the set-up had already made, through
  // SoftSound_OnDelete.
  if (result != 0) {
    Handle_Delete(handle);
    return -1;
  }
  return handle;
}

ObjectHandle SoftSound_CreateLike(ObjectHandle likeHandle, std::int64_t sampleCount) {
  // A negative model would mean "no model" further down and leave the zero format passed here in
  // force.
  if (likeHandle < 0) return -1;
  return SoftSound_Create(kSoftSoundPlain, 0, 0, 0, sampleCount, 0, likeHandle, Library_IsAsyncLoading());
}

ObjectHandle SoftSound_CreateWithFormat(std::int32_t channels, std::int32_t bits, std::int32_t rate,
                                        std::int64_t sampleCount, std::int32_t isFloat) {
  return SoftSound_Create(kSoftSoundPlain, channels, bits, rate, sampleCount, isFloat, -1,
                          Library_IsAsyncLoading());
}

int SoftSound_Delete(ObjectHandle handle) {
  SoftSoundHandleData* soft = SoftSound_Lookup(handle, 0);
  // A player is refused here and keeps its handle.
  if (soft == nullptr || soft->kind != kSoftSoundPlain) return -1;
  return Handle_Delete(handle);
}

std::int64_t SoftSound_GetSampleCount(ObjectHandle handle) {
  const SoftSoundHandleData* soft = SoftSound_LookupPlain(handle);
  return soft != nullptr ? soft->sampleCount : -1;
}

int SoftSound_GetFormat(ObjectHandle handle, std::int32_t* channels, std::int32_t* bits, std::int32_t* rate,
                        std::int32_t* isFloat) {
  const SoftSoundHandleData* soft = SoftSound_LookupPlain(handle);
  if (soft == nullptr) return -1;
  if (channels != nullptr) *channels = soft->format.nChannels;
  if (bits != nullptr) *bits = soft->format.wBitsPerSample;
  if (rate != nullptr) *rate = static_cast<std::int32_t>(soft->format.nSamplesPerSec);
  if (isFloat != nullptr) *isFloat = SoftSound_IsFloat(*soft) ? 1 : 0;
  return 0;
}

void* SoftSound_GetData(ObjectHandle handle) {
  SoftSoundHandleData* soft = SoftSound_LookupPlain(handle);
  // The block stays owned by the handle and is freed with it, so the pointer must not be used
  // after the deletion.
  return soft != nullptr ? soft->sampleData : nullptr;
}

}  // namespace RuZiv
