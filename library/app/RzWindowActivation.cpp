// Activation of the main window: sound, movies, input devices and the
// full-screen display are paused while the window is in the background
// and resumed when it returns. Changes that arrive while the pump runs are
// queued and replayed by the pump after its message passes.

#include "library/app/RzWindowApp.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputLife.h"
#include "library/movie/RzMovie.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

namespace {

// From this OS version on a full-screen window that loses the foreground
// gives the desktop its display mode back and minimises.
constexpr int kRestoreDesktopOsCode = 0x108;
constexpr int kShowMinimised = 6;

void SuspendPlayback(int suspend) {
  if (suspend != 0) {
    Movie_SuspendAll();
  } else {
    Movie_ResumeAll();
  }
  Sound_SuspendSounds(suspend);
  Sound_SuspendSoftPlayers(suspend);
}

bool UsesD3D11() { return g_GraphicsHardware.activeApi == kGraphicsApiD3D11; }

void BecomeActive() {
  const WindowState& s = g_WindowState;
  if (g_ImeFlags.inUse != 0 && g_ImeFlags.open != 0) g_ImeFlags.refresh = 1;
  if (s.windowMode != 0) Graphics_Hardware_OnActivate();
  if (s.windowMode == 0 && g_SystemWin.started != 0) {
    if (UsesD3D11()) {
      Graphics_D3D11_SetFullscreenState(1);
    } else {
      Graphics_Screen_Refresh();
    }
    SuspendPlayback(0);
  } else if (s.runInBackground == 0) {
    SuspendPlayback(0);
  }
  InputWin_Reacquire();
}

void BecomeInactiveFullScreen() {
  const WindowState& s = g_WindowState;
  if (UsesD3D11()) {
    Graphics_D3D11_SetFullscreenState(0);
  } else {
    Graphics_Hardware_ReleaseDeviceObjects();
  }
  if (s.osVersionCode >= kRestoreDesktopOsCode || !Graphics_DrawsOnHardware()) {
    // The desktop gets its own display mode back while the game is away.
    g_WinApi.ChangeDisplaySettingsA(nullptr, 0);
    g_WinApi.ShowWindow(s.mainWindow, kShowMinimised);
  }
  if (Graphics_Hardware_GetDirectDrawObject() != nullptr) {
    Window_SetDesktopComposition(1);
    SuspendPlayback(1);
    return;
  }
  if (s.runInBackground == 0) SuspendPlayback(1);
  InputWin_Reacquire();
}

void BecomeInactiveWindowed() {
  if (g_WindowState.runInBackground == 0) SuspendPlayback(1);
  InputWin_Reacquire();
}

}  // namespace

int Window_QueueActivation(win32::WPARAM parameter, win32::LPARAM secondParameter, int isApplication,
                           int noPaint) {
  WindowState& s = g_WindowState;
  if (s.pumpRunning != 0 && s.creating == 0 && s.activationCount < kActivationQueueSize) {
    s.activationQueue[s.activationWrite] = ActivationEvent{parameter, secondParameter, isApplication};
    s.activationWrite = (s.activationWrite + 1) % kActivationQueueSize;
    ++s.activationCount;
    return 0;
  }
  return Window_OnActivateApp(parameter, secondParameter, isApplication, noPaint);
}

int Window_OnActivateApp(win32::WPARAM parameter, win32::LPARAM /*secondParameter*/, int /*isApplication*/,
                         int /*noPaint*/) {
  WindowState& s = g_WindowState;
  int active = win32::LOWORD(parameter) != 0 ? 1 : 0;
  if (s.creating != 0) {
    s.active = active;
    return 0;
  }
  if (win32::HIWORD(parameter) != 0) active = 0;
  if (active == s.active) return 0;
  s.activating = 1;
  s.active = active;
  if (active != 0) {
    BecomeActive();
  } else if (s.windowMode == 0) {
    BecomeInactiveFullScreen();
  } else {
    BecomeInactiveWindowed();
  }
  Input_ApplyVibration();
  s.activating = 0;
  return 0;
}

}  // namespace RuZiv

namespace RuZiv {

namespace {
// A partial repaint waits this long for the rest before presenting.
constexpr std::int32_t kPartialRepaintMs = 64;
}  // namespace

int Window_OnPaint(win32::HDC dc, const win32::RECT* rect, int fillAlways) {
  WindowState& s = g_WindowState;
  s.painted = 1;
  // Before start-up there is no picture to show yet: the area is black.
  if ((g_SystemWin.started == 0 || fillAlways != 0) && dc != nullptr && g_WinApi.FillRect != nullptr)
    g_WinApi.FillRect(dc, rect, static_cast<win32::HBRUSH>(g_WinApi.GetStockObject(win32::BLACK_BRUSH)));
  if (g_SystemWin.started == 0) return 0;
  if (Graphics_DrawTarget_Get() != kDrawTargetBackScreen) return 0;
  // A repaint shows the picture at once, without waiting for the retrace.
  const int noVSyncWait = g_GraphicsScreen.noVSyncWait;
  g_GraphicsScreen.noVSyncWait = 1;
  const win32::RECT whole{0, 0, s.clientRect.right - s.clientRect.left,
                          s.clientRect.bottom - s.clientRect.top};
  const bool isWhole = rect->left == whole.left && rect->top == whole.top && rect->right == whole.right &&
                       rect->bottom == whole.bottom;
  const std::int32_t now = Clock_GetMilliseconds();
  if (isWhole) {
    Graphics_Screen_FlipFromSystem();
  } else if (s.repaintPending == 0) {
    s.repaintPending = 1;
    s.lastRepaintTime = now;
  } else if (Clock_MillisecondsBetween(s.lastRepaintTime, now) > kPartialRepaintMs) {
    Graphics_Screen_FlipFromSystem();
    s.lastRepaintTime = now;
  }
  g_GraphicsScreen.noVSyncWait = noVSyncWait;
  return 0;
}

}  // namespace RuZiv
