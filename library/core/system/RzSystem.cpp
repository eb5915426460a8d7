// The layer's run state, the pump's entry and the waits built on it.

#include "library/core/system/RzSystem.h"

#include "library/core/system/RzClock.h"
#include "library/core/system/RzLayerHooks.h"
#include "library/core/threads/RzApiLock.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"

namespace RuZiv {

SystemWinState g_SystemWin = {};

namespace {

// Waits sleep in 1 ms steps until this close to the deadline, then spin.
constexpr int kWaitSpinMs = 4;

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

int Library_SetAsyncLoading(int flag) {
  g_SystemWin.asyncLoading = flag;
  return 0;
}

int Library_IsAsyncLoading() { return g_SystemWin.asyncLoading != 0 ? 1 : 0; }

int SystemWin_ProcessMessages() {
  if (g_SystemWin.pumpReentryGuard != 0) return 0;
  WinApi_EnsureBound();
  WindowState& s = g_WindowState;
  s.pumpRunning = 1;
  // The window's messages and the services are the application room's
  // work; without a window there is nothing to take.
  if (s.mainWindow != nullptr && g_LayerHooks.pumpWindow != nullptr) g_LayerHooks.pumpWindow();
  s.pumpRunning = 0;
  return s.quit != 0 ? -1 : 0;
}

int Library_PumpMessages() {
  ApiLock_Enter();
  const int result = SystemWin_ProcessMessages();
  ApiLock_Leave();
  return result;
}

int Library_WaitMs(int milliseconds) {
  const std::uint64_t entry = Clock_GetRawCount();
  if (milliseconds > kWaitSpinMs) {
    const std::uint64_t sleepUntil =
        entry + Clock_MillisecondsToCount(static_cast<std::uint64_t>(milliseconds - kWaitSpinMs));
    while (Clock_GetRawCount() < sleepUntil) {
      if (SystemWin_ProcessMessages() != 0) return 0;
      g_WinApi.Sleep(1);
    }
  }
  const std::uint64_t deadline =
      entry + Clock_MillisecondsToCount(static_cast<std::uint64_t>(milliseconds > 0 ? milliseconds : 0));
  while (Clock_GetRawCount() < deadline) {
  }
  return 0;
}

int SystemWin_GetLocalTime(CalendarTime* time) {
  WinApi_EnsureBound();
  win32::SYSTEMTIME local{};
  g_WinApi.GetLocalTime(&local);
  *time = CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  return 0;
}

}  // namespace RuZiv
