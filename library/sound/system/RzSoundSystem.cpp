// Start and end of the sound system.

#include <cmath>

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/system/RzSoundHandle.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

SoundSystemState g_Sound = {};

namespace {

// One full period of a sine at 16384, in single precision, truncated.
void FillSineTable() {
  const float pi = 3.14159265358979323846f;
  for (int i = 0; i < kSineTableSize; ++i) {
    const float angle = 2.0f * pi * static_cast<float>(i) / static_cast<float>(kSineTableSize);
    g_Sound.sineTable[i] = static_cast<std::int16_t>(std::sin(angle) * 16384.0f);
  }
}

// An unsigned 8-bit sample widened to 16 bits.
void FillLevelTable() {
  for (int i = 0; i < kLevelTableSize; ++i)
    g_Sound.levelTable[i] = static_cast<std::int16_t>(i * 257 - 32768);
}

void CreateLocksAndLists() {
  SysLock_Init(&g_Sound.streamListLock);
  SysLock_Init(&g_Sound.mixerLock);
  HandleList_InitPair(&g_Sound.streamListHead, &g_Sound.streamListTail);
  PointerList_InitPair(&g_Sound.mixListHead, &g_Sound.mixListTail);
  g_Sound.locksCreated = 1;
}

void DeleteLocks() {
  if (g_Sound.locksCreated == 0) return;
  SysLock_Delete(&g_Sound.streamListLock);
  SysLock_Delete(&g_Sound.mixerLock);
  g_Sound.locksCreated = 0;
}

int FailStart() {
  Sound_TerminateSystem();
  return -1;
}

}  // namespace

int Sound_InitializeSystem() {
  CallTrace_Record("Sound_InitializeSystem");
  if (g_Sound.initialized.load() == 1) return -1;
  SoundHandle_RegisterTypes();
  CreateLocksAndLists();
  FillSineTable();
  FillLevelTable();
  g_SoundMixer.sampleClock = 0;
  g_SoundMixer.limiterGain = 0.0f;
  g_SoundMixer.limiterCount = 0;
  g_SoundMixer.limiterActive = 0;
  // The limiter's recovery length is set with the mixer in the output's
  // start, before the playback thread that reads it runs.
  if (Sound_Win_InitializeOutput() != 0) return FailStart();
  Sound_ResetLoadSettings();
  g_Sound.initialized.store(1);
  if (Sound_Win_StartStreamThread() != 0) return FailStart();
  return 0;
}

int Sound_TerminateSystem() {
  CallTrace_Record("Sound_TerminateSystem");
  Log_Add(u"サウンド関連の終了処理... ");
  Sound_Win_StopStreamThread();
  if (g_Sound.initialized.load() == 1) SoundHandle_DeleteAllForEnd();
  SoundHandle_UnregisterTypes();
  if (Sound_Win_ShutdownOutput() != 0) return -1;
  // The output thread has ended: nothing mixes any more.
  DeleteLocks();
  SoundMixer_Release();
  g_Sound.initialized.store(0);
  Log_Add(u"完了\n");
  return 0;
}

}  // namespace RuZiv
