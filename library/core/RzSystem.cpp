#include "library/core/RzSystem.h"

#include "library/core/RzASyncLoad.h"
#include "library/core/RzWinApi.h"
#include "library/core/RzWindow.h"

namespace RuZiv {

SystemWinState g_SystemWin = {};

namespace {

// Takes the window messages waiting on this thread; a message that comes
// after the quit flag is set is dropped and ends the pass.
void TakeMessages() {
  win32::MSG message;
  while (g_WinApi.PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    if (message.message == win32::WM_ACTIVATEAPP && g_WindowState.windowMode != 0)
      g_WindowState.active = win32::LOWORD(message.wParam);
    if (g_WindowState.quit != 0) return;
    if (message.message == win32::WM_QUIT) {
      g_WindowState.quit = 1;
      g_SystemWin.endRequested = 1;
    }
    g_WinApi.TranslateMessage(&message);
    g_WinApi.DispatchMessageA(&message);
  }
}

}  // namespace

int Library_SetEndRequest() {
  g_SystemWin.endRequested = 1;
  return 0;
}

int Library_ClearEndRequest() {
  g_SystemWin.endRequested = 0;
  return 0;
}

int Library_IsEndRequested() { return g_SystemWin.endRequested; }

int SystemWin_ProcessMessages() {
  WinApi_EnsureBound();
  if (g_WindowState.mainWindow != nullptr && g_WinApi.PeekMessageA != nullptr) TakeMessages();
  if (g_WindowState.quit == 0) AsyncJob_ServiceMainThread();
  return g_WindowState.quit != 0 ? -1 : 0;
}

}  // namespace RuZiv
