// The main window and the rest of the desktop: the foreground, desktop
// composition and file times in local calendar form.

#include <cstdint>

#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"

namespace RuZiv {

int Window_BringToForeground(win32::HWND window, int topmost) {
  WinApi_EnsureBound();
  const std::uint32_t self = g_WinApi.GetCurrentThreadId();
  const win32::DWORD foregroundThread =
      g_WinApi.GetWindowThreadProcessId(g_WinApi.GetForegroundWindow(), nullptr);
  // Windows limits which threads may take the foreground. Sharing the input state of the thread
  // that holds it now lets SetForegroundWindow below take effect; the attachment is undone once
  // the window has been raised.
  g_WinApi.AttachThreadInput(self, foregroundThread, win32::TRUE);
  win32::DWORD timeout = 0;
  // The current lock timeout is read before it is set to 0, so that it can be put back afterwards.
  g_WinApi.SystemParametersInfoA(win32::SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  g_WinApi.SystemParametersInfoA(win32::SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  g_WinApi.SetForegroundWindow(window);
  // For this action the value itself travels in the pointer argument, hence the cast instead of an
  // address.
  g_WinApi.SystemParametersInfoA(win32::SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(timeout)), 0);
  g_WinApi.AttachThreadInput(self, foregroundThread, win32::FALSE);
  if (topmost == 1) {
    g_WinApi.SetWindowPos(window, win32::HWND_TOPMOST, 0, 0, 0, 0,
                          win32::SWP_NOSIZE | win32::SWP_NOMOVE | win32::SWP_NOACTIVATE);
  }
  return 0;
}

int Window_SetDesktopComposition(int enabled) {
  WindowState& s = g_WindowState;
  const int disable = enabled == 0 ? 1 : 0;
  // Compares with what the layer itself last did, so enabling composition that it never disabled
  // makes no call.
  if (disable == s.compositionDisabled) return 0;
  WinApi_EnsureBound();
  // The entry may be null; the requested state is recorded all the same.
  if (g_WinApi.DwmEnableComposition != nullptr)
    g_WinApi.DwmEnableComposition(enabled != 0 ? win32::DWM_EC_ENABLECOMPOSITION
                                               : win32::DWM_EC_DISABLECOMPOSITION);
  s.compositionDisabled = disable;
  return 0;
}

int System_FileTimeToCalendar(const win32::FILETIME* fileTime, CalendarTime* calendar) {
  WinApi_EnsureBound();
  win32::FILETIME local{};
  win32::SYSTEMTIME time{};
  // The null tests come first, then the two conversions in order, each needing the one before. The
  // output is written after all succeed, so a failure leaves it untouched.
  if (fileTime == nullptr || calendar == nullptr || !g_WinApi.FileTimeToLocalFileTime(fileTime, &local) ||
      !g_WinApi.FileTimeToSystemTime(&local, &time))
    return -1;
  *calendar = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
  return 0;
}

}  // namespace RuZiv
