// Output start and shutdown, and the stream thread.

#include "library/sound/output/RzSoundWin.h"

#include <cstdlib>

#include "library/core/system/RzCallTrace.h"
#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/output/RzSoundDirectSound.h"
#include "library/sound/system/RzSoundState.h"
#include "library/sound/output/RzSoundWasapi.h"

namespace RuZiv {

SoundOutputState g_SoundOutput = {};

namespace {

constexpr win32::DWORD kStreamPassSleepMs = 10;
constexpr win32::DWORD kStopPollMs = 2;

void RunLocked(int handleType, void (*work)()) {
  SysLock* lock = &g_HandleTypeTable[handleType].lock;
  SysLock_Enter(lock, __FILE__, __LINE__);
  work();
  SysLock_Leave(lock);
}

win32::DWORD StreamThreadProc(void*) {
  std::atomic<std::int32_t>& control = g_SoundOutput.streamThreadControl;
  while (control.load(std::memory_order_acquire) != kStreamThreadStopRequested &&
         g_Sound.initialized.load(std::memory_order_acquire) != 0) {
    RunLocked(kHandleType_Sound, [] {
      Sound_UpdateStreams();
      Sound_PrunePlayingList();
    });
    RunLocked(kHandleType_SoftSound, [] { Sound_UpdateSoftPlayers(); });
    g_WinApi.Sleep(kStreamPassSleepMs);
  }
  control.store(kStreamThreadStopped, std::memory_order_release);
  return 0;
}

// Waits for the stream thread to leave its loop, without pumping.
void AwaitStreamThreadStop() {
  while (g_SoundOutput.streamThreadControl.load(std::memory_order_acquire) == kStreamThreadStopRequested)
    g_WinApi.Sleep(kStopPollMs);
}

// A process that ends without ending the sound system (after a failed
// library start, say) must not leave the sound threads running while the
// program's static objects are destroyed: Windows ends them before that,
// Linux does not.
void StopThreadsAtExit() {
  SoundOutputState& o = g_SoundOutput;
  if (o.streamThread != nullptr) {
    o.streamThreadControl.store(kStreamThreadStopRequested, std::memory_order_release);
    AwaitStreamThreadStop();
  }
  Sound_Win_StopWasapiThread();
}

void StopThreadsAtExitOnce() {
  static const bool registered = std::atexit(StopThreadsAtExit) == 0;
  (void)registered;
}

}  // namespace

int Sound_Win_InitializeOutput() {
  StopThreadsAtExitOnce();
  if (g_SoundOutput.outputStarted != nullptr) return -1;
  if (g_SoundOutput.wasapiUnavailable == 0) {
    mmdevice::RegisterDeviceEnumeratorClass();
    if (Sound_Win_StartWasapi() >= 0) {
      g_SoundOutput.outputStarted = kWasapiOutputMarker;
      return 0;
    }
  }
  return Sound_Win_StartDirectSound();
}

int Sound_Win_ShutdownOutput() {
  if (g_SoundOutput.wasapiUnavailable == 0) {
    Sound_Win_ShutdownWasapi();
    g_SoundOutput.outputStarted = nullptr;
    return 0;
  }
  return Sound_Win_ShutdownDirectSound();
}

int Sound_Win_IsOutputStarted() { return g_SoundOutput.outputStarted != nullptr ? 1 : 0; }

int Sound_Win_StartStreamThread() {
  WinApi_EnsureBound();
  SoundOutputState& o = g_SoundOutput;
  o.streamThread = nullptr;
  if (g_WindowState.logicalProcessorCount > 1) {
    o.streamThreadControl.store(kStreamThreadRun, std::memory_order_release);
    o.streamThread = g_WinApi.CreateThread(nullptr, 0, StreamThreadProc, nullptr, win32::CREATE_SUSPENDED, nullptr);
    if (o.streamThread != nullptr) {
      g_WinApi.SetThreadPriority(o.streamThread, win32::THREAD_PRIORITY_TIME_CRITICAL);
      g_WinApi.ResumeThread(o.streamThread);
    }
  }
  if (o.wasapiUnavailable == 1) Log_Add(u"DirectSound の初期化は正常に終了しました\n");
  return 0;
}

// Waits until the thread has left its loop. While the program is not
// ending the window stays responsive; once the pump reports the end the
// wait goes on without it, since what follows frees what the thread uses.
int Sound_Win_StopStreamThread() {
  SoundOutputState& o = g_SoundOutput;
  if (o.streamThread == nullptr) return 0;
  o.streamThreadControl.store(kStreamThreadStopRequested, std::memory_order_release);
  while (o.streamThreadControl.load(std::memory_order_acquire) == kStreamThreadStopRequested &&
         SystemWin_ProcessMessages() == 0)
    g_WinApi.Sleep(kStopPollMs);
  AwaitStreamThreadStop();
  g_WinApi.WaitForSingleObject(o.streamThread, win32::INFINITE);
  g_WinApi.CloseHandle(o.streamThread);
  o.streamThread = nullptr;
  return 0;
}

int Sound_Win_OnMidiNotify() { return CallTrace_Record("Sound_Win_OnMidiNotify"); }

}  // namespace RuZiv
