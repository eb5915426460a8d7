// The main window's procedure.
//
// For now it handles the message hook, the moves that keep the client
// rectangle right, and what closing and destroying the window need. Input,
// sizing, painting and activation come with the window messages.

#include <cstdint>

#include "library/core/RzLog.h"
#include "library/core/RzSystem.h"
#include "library/core/RzWinApi.h"
#include "library/core/RzWindow_Internal.h"

namespace RuZiv {

win32::LRESULT Window_Procedure(win32::HWND window, win32::UINT message, win32::WPARAM parameter,
                                win32::LPARAM secondParameter) {
  WindowState& s = g_WindowState;
  if (s.messageHook != nullptr) {
    s.hookHandled = 0;
    const win32::LRESULT result = s.messageHook(window, message, parameter, secondParameter);
    if (s.hookHandled != 0) return result;
  }
  switch (message) {
    case win32::WM_MOVE:
      // The client area's new top-left, in screen coordinates.
      if (s.windowMode != 0 && s.changingMode == 0) {
        const int x = static_cast<std::int16_t>(win32::LOWORD(static_cast<win32::WPARAM>(secondParameter)));
        const int y = static_cast<std::int16_t>(win32::HIWORD(static_cast<win32::WPARAM>(secondParameter)));
        s.clientRect = {x, y, x + (s.clientRect.right - s.clientRect.left),
                        y + (s.clientRect.bottom - s.clientRect.top)};
      }
      break;
    case win32::WM_CLOSE:
      Log_Add(u"ウインドウを閉じようとしています\n");
      g_WinApi.DestroyWindow(window);
      if (s.endingState == 0) s.endingState = 4;
      return 0;
    case win32::WM_DESTROY:
      Log_Add(u"ウインドウが破棄されようとしています\n");
      s.windowDestroyed = 1;
      g_WinApi.PostQuitMessage(0);
      s.quit = 1;
      Library_SetEndRequest();
      Log_Add(u"ソフトを終了する準備が整いました\n");
      break;
    default:
      break;
  }
  return g_WinApi.DefWindowProcA(window, message, parameter, secondParameter);
}

}  // namespace RuZiv
