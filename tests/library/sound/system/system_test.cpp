// The sound system's start and end, "Sound" handles, deleting all sounds
// and silencing them while the window is inactive.

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/sound/output/RzSoundWin.h"
#include "tests/library/sound/sound_fixture.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Each test calls Start() itself, so that a start without an output can be tried as well.
class SystemTest : public SoundSystemTest {
 protected:
  SoundHandleData* Data(ObjectHandle handle) { return Sound_LookupHandle(handle, 0); }
  // A memory sound with one buffer of 100 mono 16-bit frames.
  ObjectHandle NewSound(int keep = 0) {
    const ObjectHandle handle = Sound_CreateHandle(0, 0, keep);
    const SoundWaveFormat format = Pcm(44100, 1, 16);
    EXPECT_EQ(SoundBuffer_Create(&Data(handle)->buffers[0], 200, &format, nullptr, 1, 0, 0), 0);
    // The buffer is made directly and not by a load, so the handle's count is set by hand.
    Data(handle)->bufferCount = 1;
    return handle;
  }
};

TEST_F(SystemTest, ASecondStartFailsAndChangesNothing) {
  Start();
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
  // An unchanged open count shows that the refused start did not touch the endpoint again.
  const int opens = endpoint_.OpenCount();
  EXPECT_EQ(Sound_InitializeSystem(), -1);
  EXPECT_EQ(endpoint_.OpenCount(), opens);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
  EXPECT_EQ(g_Sound.initialized.load(), 1);
}

TEST_F(SystemTest, WithoutAnOutputTheStartFailsAndLeavesNothing) {
  endpoint_.available = false;
  EXPECT_EQ(Sound_InitializeSystem(), -1);
  EXPECT_EQ(g_Sound.initialized.load(), 0);
  EXPECT_EQ(g_HandleTypeTable[kHandleType_Sound].initialized, 0);
  EXPECT_NE(Log_GetMemoryText().find(u"IMMDevice の取得に失敗しました"), std::u16string::npos);
  // Calls that need a started system answer -1 after the failed start.
  EXPECT_EQ(Sound_DeleteAll(), -1);
  EXPECT_EQ(Sound_SuspendSounds(1), -1);
}

// The keep argument of NewSound is what tells the two sounds apart: deleting all passes over the
// kept one, ending the system does not.
TEST_F(SystemTest, DeleteAllSparesAKeptSoundUntilTheEnd) {
  Start();
  const ObjectHandle plain = NewSound();
  const ObjectHandle kept = NewSound(1);
  EXPECT_EQ(Sound_DeleteAll(), 0);
  EXPECT_EQ(Data(plain), nullptr);
  ASSERT_NE(Data(kept), nullptr);
  EXPECT_EQ(Sound_TerminateSystem(), 0);
  EXPECT_EQ(Handle_Lookup(kept), nullptr);
  EXPECT_NE(Log_GetMemoryText().find(u"サウンド関連の終了処理... 完了"), std::u16string::npos);
}

TEST_F(SystemTest, DuplicatesShareTheirPcmAndTheLastOneFreesIt) {
  Start();
  const ObjectHandle first = Sound_CreateHandle(0, 0, 0);
  const ObjectHandle second = Sound_CreateHandle(0, 0, 0);
  // The PCM and its count come from the library's allocator, so that freeing them shows in
  // Memory_GetAllocCount. The count starts at 2, one for each handle that is given the pointers
  // below.
  void* pcm = Memory_Alloc(64, __FILE__, __LINE__);
  auto* count = static_cast<std::int32_t*>(Memory_Alloc(sizeof(std::int32_t), __FILE__, __LINE__));
  *count = 2;
  // Counted with both handle entries, the PCM and the count in place: the first delete takes one
  // of these four blocks, the second the other three.
  const std::int32_t blocksBefore = Memory_GetAllocCount();
  for (ObjectHandle handle : {first, second}) {
    Data(handle)->pcm = pcm;
    Data(handle)->pcmRefCount = count;
  }
  ASSERT_EQ(Handle_Delete(first), 0);
  EXPECT_EQ(*count, 1);
  // Only the entry went.
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore - 1);
  ASSERT_EQ(Handle_Delete(second), 0);
  // The second entry, the PCM and its count.
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore - 4);
}

TEST_F(SystemTest, ADuplicatedBufferSharesItsWaveBlockAndTheLastReleaseFreesIt) {
  Start();
  SoundBuffer original{};
  SoundBuffer copy{};
  const SoundWaveFormat format = Pcm(22050, 2, 16);
  // Taken before the buffer is created, so both buffers together may add one block, and the last
  // release must bring the count back here.
  const std::int32_t blocksBefore = Memory_GetAllocCount();
  ASSERT_EQ(SoundBuffer_Create(&original, 400, &format, nullptr, 1, 0, 0), 0);
  // Set before duplicating, so that the copy can be seen to take the pan over.
  SoundBuffer_SetPan(&original, -300);
  ASSERT_EQ(SoundBuffer_Duplicate(&copy, &original, 0), 0);
  EXPECT_EQ(copy.waveBlock, original.waveBlock);
  EXPECT_EQ(copy.waveBlock->refCount, 2);
  EXPECT_EQ(copy.bufPan, -300);
  // 400 bytes of 16-bit stereo, 4 bytes a frame, are 100 frames.
  EXPECT_EQ(copy.lengthFrames, 100);
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore + 1);
  ASSERT_EQ(SoundBuffer_Release(&original), 0);
  EXPECT_EQ(copy.waveBlock->refCount, 1);
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore + 1);
  ASSERT_EQ(SoundBuffer_Release(&copy), 0);
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore);
  // The copy is already released, so a second release is refused with -1.
  EXPECT_EQ(SoundBuffer_Release(&copy), -1);
}

TEST_F(SystemTest, SuspendingHoldsPlayingBuffersAndResumingPlaysOnlyThoseOn) {
  Start();
  const ObjectHandle playing = NewSound();
  const ObjectHandle stopped = NewSound();
  SoundBuffer* played = &Data(playing)->buffers[0];
  // The position is in bytes: 60 bytes of mono 16-bit are frame 30, which the last check expects
  // to find unchanged.
  SoundBuffer_SetPosition(played, 60);
  SoundBuffer_Play(played, 1);

  // One call of Sound_SuspendSounds and what each sound must show after it: its suspended flag,
  // its wasPlaying flag and whether its buffer plays.
  struct Step {
    int suspend;
    int playingSuspended, playingWasPlaying, playingPlays;
    int stoppedSuspended, stoppedWasPlaying, stoppedPlays;
  };
  // Deactivating twice keeps what the first pass saw.
  const Step steps[] = {{1, 1, 1, 0, 1, 0, 0}, {1, 1, 1, 0, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0}};
  for (const Step& step : steps) {
    ASSERT_EQ(Sound_SuspendSounds(step.suspend), 0);
    SoundHandleData* a = Data(playing);
    SoundHandleData* b = Data(stopped);
    // The six values are compared as one list, so a failure prints the whole state of the step.
    EXPECT_EQ((std::vector<int>{a->suspended[0], a->wasPlaying[0], SoundBuffer_IsPlaying(&a->buffers[0]),
                                b->suspended[0], b->wasPlaying[0], SoundBuffer_IsPlaying(&b->buffers[0])}),
              (std::vector<int>{step.playingSuspended, step.playingWasPlaying, step.playingPlays,
                                step.stoppedSuspended, step.stoppedWasPlaying, step.stoppedPlays}))
        << "suspend " << step.suspend;
  }
  // It plays on from where it was held.
  EXPECT_EQ(played->mixPosStart, 30);
}

TEST_F(SystemTest, TheHandleCheckRefusesOtherTypesAndDeletedHandles) {
  Start();
  const ObjectHandle handle = NewSound();
  EXPECT_NE(Data(handle), nullptr);
  // Only the type bits are changed, so nothing but the type check can refuse this handle.
  const ObjectHandle otherType = (handle & ~kHandleTypeMask) | (kHandleType_Music << kHandleTypeShift);
  EXPECT_EQ(Data(otherType), nullptr);
  EXPECT_EQ(Data(-1), nullptr);
  Handle_Delete(handle);
  // The number is the same as before the delete; the lookup must notice that its entry is gone.
  EXPECT_EQ(Data(handle), nullptr);
}

}  // namespace
}  // namespace sound_test
