// The message pump's work with a main window: the messages waiting on the
// thread, the activations queued meanwhile, and the per-frame services of
// the subsystems.

#include "library/app/RzMessagePump.h"

#include "library/app/RzWindowApp.h"
#include "library/core/handles/RzNetwork.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzClock.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/input/RzInputLife.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

namespace {

// A paused window's pending repaint is made at most this often.
constexpr std::int32_t kPausedRepaintMs = 64;
// While the library ends the pump leaves its passes after this many.
constexpr int kEndingPasses = 10;

bool IsPaused() {
  const WindowState& s = g_WindowState;
  return (s.active == 0 || s.minimised != 0) && s.runInBackground == 0;
}

bool IsIdle() {
  const WindowState& s = g_WindowState;
  return IsPaused() && s.closePosted == 0 && s.activationCount == 0;
}

bool IsMainThread() { return g_WinApi.GetCurrentThreadId() == g_WindowState.mainThreadId; }

// Stream upkeep runs here only when there is no second processor for the
// sound thread.
void UpdateStreamsWithoutThread() {
  if (g_WindowState.logicalProcessorCount > 1) return;
  Sound_UpdateStreams();
  Sound_UpdateSoftPlayers();
  Sound_PrunePlayingList();
}

void RepaintWhilePaused() {
  WindowState& s = g_WindowState;
  g_WinApi.Sleep(1);
  if (s.repaintPending == 0) return;
  const std::int32_t now = Clock_GetMilliseconds();
  if (Clock_MillisecondsBetween(s.lastRepaintTime, now) <= kPausedRepaintMs) return;
  Graphics_Screen_FlipFromSystem();
  s.repaintPending = 0;
  s.lastRepaintTime = now;
}

void ServeWhilePaused() {
  Memory_UpdateHeapClock();
  Network_ProcessMessages(1);
  UpdateStreamsWithoutThread();
  Sound_DeleteFinishedAutoDelete();
  Graphics_Hardware_PumpPending();
  AsyncJob_ServiceMainThread();
  g_WinApi.Sleep(24);
}

void RouteToDialog() {
  const WindowState& s = g_WindowState;
  if (s.dialogWindow == nullptr) return;
  win32::MSG message;
  if (g_WinApi.PeekMessageA(&message, s.dialogWindow, 0, 0, win32::PM_REMOVE))
    g_WinApi.IsDialogMessageA(s.dialogWindow, &message);
}

// An application that comes back to the front in windowed mode may hear of
// it only through WM_ACTIVATEAPP, with no WM_ACTIVATE after it. The window
// procedure takes only the deactivation from that message, so the
// activation goes to the activation handler from here: it sets the active
// flag, which ends a paused pump, and resumes what deactivation paused.
void TakeApplicationActivation(const win32::MSG& message) {
  if (message.message != win32::WM_ACTIVATEAPP || g_WindowState.windowMode == 0) return;
  if (win32::LOWORD(message.wParam) == 0) return;
  Window_QueueActivation(message.wParam, message.lParam, 1, 0);
}

enum class TakeResult { kNone, kHandled, kStop };

// Takes the messages waiting on this thread. A message that comes after
// the quit flag is set is dropped and ends the passes.
TakeResult TakeMessages() {
  WindowState& s = g_WindowState;
  TakeResult result = TakeResult::kNone;
  win32::MSG message;
  while (g_WinApi.PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    result = TakeResult::kHandled;
    if (s.dialogWindow == nullptr || !g_WinApi.IsDialogMessageA(s.dialogWindow, &message)) {
      if (s.quit != 0) return TakeResult::kStop;
      if (message.message == win32::WM_QUIT) {
        s.quit = 1;
        g_SystemWin.endRequested = 1;
      }
      TakeApplicationActivation(message);
      g_WinApi.TranslateMessage(&message);
      g_WinApi.DispatchMessageA(&message);
    }
    RouteToDialog();
  }
  RouteToDialog();
  return result;
}

// A paused window keeps the caller here until it is active again, a close
// is posted or the program quits.
void RunMessagePasses() {
  const WindowState& s = g_WindowState;
  const bool mainThread = IsMainThread();
  bool handledAny = true;
  for (int passes = 0;;) {
    if (!IsIdle() && (!handledAny || s.quit != 0)) return;
    if (IsPaused()) RepaintWhilePaused();
    const TakeResult taken = TakeMessages();
    if (taken == TakeResult::kStop) return;
    handledAny = taken == TakeResult::kHandled;
    if (IsPaused()) ServeWhilePaused();
    if (s.quit != 0 || !mainThread) return;
    ++passes;
    if (s.endingState != 0 && passes >= kEndingPasses) return;
  }
}

void ReplayActivations() {
  WindowState& s = g_WindowState;
  while (s.activationCount > 0) {
    const ActivationEvent event = s.activationQueue[s.activationRead];
    s.activationRead = (s.activationRead + 1) % kActivationQueueSize;
    --s.activationCount;
    Window_OnActivateApp(event.parameter, event.secondParameter, event.isApplication, 0);
  }
}

void RunServices() {
  UpdateStreamsWithoutThread();
  Sound_DeleteFinishedAutoDelete();
  Graphics_Hardware_PumpPending();
  if (g_WindowState.quit == 0) AsyncJob_ServiceMainThread();
  Sound_UpdateMusicHandles();
  Input_PollKeyboard(0);
  Input_UpdateVibrationTimers();
  Network_ProcessMessages(1);
  Memory_UpdateHeapClock();
  Sound_RestartOutputOnDeviceChange();
  // Input strings may read the clipboard, which may pump again.
  g_SystemWin.pumpReentryGuard = 1;
  InputString_Process();
  g_SystemWin.pumpReentryGuard = 0;
}

}  // namespace

void App_PumpWindow() {
  RunMessagePasses();
  if (IsMainThread()) Window_UpdateFullScreenCursor();
  if (g_WindowState.closePosted == 0) ReplayActivations();
  RunServices();
}

}  // namespace RuZiv
