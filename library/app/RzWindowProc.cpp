// The main window's procedure: routes each message to its handler.

#include <cstdint>

#include "library/app/RzWindowApp.h"
#include "library/core/handles/RzNetwork.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/mask/RzMask.h"
#include "library/input/RzInputLife.h"
#include "library/movie/RzMovie.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

namespace {

// WM_USER is 0x400, so this is 0x505, within the range Windows leaves to a window class for its
// own messages.
constexpr win32::UINT kSocketMessage = win32::WM_USER + 0x105;
// The value of HTMENU, the hit-test answer for a menu bar.
constexpr win32::LRESULT kHitMenu = 5;

// The layer behaves as inactive for the length of a modal move, size or
// menu loop; the loop's end (or the next cursor message) reactivates it.
void DeactivateForModalLoop() {
  WindowState& s = g_WindowState;
  if (s.pendingReactivation != 0) return;
  s.pendingReactivation = 1;
  Window_OnActivateApp(0, 0, 0, 1);
}

void ReactivateAfterModalLoop() {
  WindowState& s = g_WindowState;
  if (s.pendingReactivation == 0) return;
  // Cleared before queueing, so of several end messages only the first reactivates.
  s.pendingReactivation = 0;
  Window_QueueActivation(1, 0, 0, 1);
}

// The outer rectangle is refreshed in both modes. The client rectangle follows only in windowed
// mode and not while ChangeWindowMode is changing style and screen.
void OnMove(win32::LPARAM secondParameter) {
  WindowState& s = g_WindowState;
  g_WinApi.GetWindowRect(s.mainWindow, &s.windowRect);
  if (s.windowMode == 0 || s.changingMode != 0) return;
  Window_OnMove(secondParameter);
}

// WM_DISPLAYCHANGE carries the new color depth. An unchanged depth, as after a mere change of
// resolution, needs nothing. From 16 to 32 bits the movies resume; 24 or 8 bits end the program.
void OnDisplayChange(win32::WPARAM colorBits) {
  WindowState& s = g_WindowState;
  if (s.windowMode == 0 || s.changingMode != 0) return;
  if (static_cast<int>(colorBits) == Graphics_Screen_GetColorBits()) return;
  if (colorBits != 24 && colorBits != 8) {
    Movie_ResumeAll();
    return;
  }
  Log_Add(
      u"復元関数が登録されていないためか画面が24ビットカラー、又は8ビットカラーに変更されたため終了します\n");
  if (s.closePosted != 0) return;
  // Shared with Window_Destroy, so that WM_CLOSE is posted once. Posting lets this handler return
  // before the window is destroyed.
  s.closePosted = 1;
  g_WinApi.PostMessageA(s.mainWindow, win32::WM_CLOSE, 0, 0);
}

// Painting presents in windowed mode; full screen, the frames show
// themselves.
void OnPaint(win32::HWND window) {
  WindowState& s = g_WindowState;
  win32::PAINTSTRUCT paint{};
  // Needed in full screen too: BeginPaint validates the update region, and without it Windows
  // would send WM_PAINT over and over.
  const win32::HDC dc = g_WinApi.BeginPaint(window, &paint);
  if (dc == nullptr) return;
  if (s.windowMode != 0) {
    s.painting = 1;
    Window_OnPaint(dc, &paint.rcPaint, 0);
    s.painting = 0;
  }
  g_WinApi.EndPaint(window, &paint);
}

}  // namespace

int Window_OnMove(win32::LPARAM secondParameter) {
  WindowState& s = g_WindowState;
  // The client area's new top-left, in screen coordinates.
  const int x = static_cast<std::int16_t>(win32::LOWORD(static_cast<win32::WPARAM>(secondParameter)));
  const int y = static_cast<std::int16_t>(win32::HIWORD(static_cast<win32::WPARAM>(secondParameter)));
  // The size is taken from the old rectangle, since the new value is built in full before it is
  // assigned. {100, 100, 740, 580} moved to (-200, 50) becomes {-200, 50, 440, 530}.
  s.clientRect = {x, y, x + (s.clientRect.right - s.clientRect.left),
                  y + (s.clientRect.bottom - s.clientRect.top)};
  // The mask follows the window when it is switched off and on again.
  if (Graphics_DrawTarget_Get() == kDrawTargetDefault) {
    const int maskEnabled = Mask_IsEnabled();
    Mask_SetEnabled(0);
    Mask_SetEnabled(maskEnabled);
  }
  return 0;
}

namespace {

// DestroyWindow sends WM_DESTROY before it returns, so OnDestroy has already run when endingState
// is looked at. An ending state that is already set is kept.
void OnClose(win32::HWND window) {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウを閉じようとしています\n");
  g_WinApi.DestroyWindow(window);
  if (s.endingState == 0) s.endingState = 4;
}

void OnDestroy() {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウが破棄されようとしています\n");
  // Ends the wait loop in Window_Destroy.
  s.windowDestroyed = 1;
  g_WinApi.PostQuitMessage(0);
  s.quit = 1;
  Library_SetEndRequest();
  Log_Add(u"ソフトを終了する準備が整いました\n");
}

// 1 when the command is handled here without default handling.
int OnSystemCommand(win32::WPARAM parameter) {
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF012, sent
  // when the title bar is dragged, becomes 0xF010, which is SC_MOVE.
  switch (parameter & 0xFFF0) {
    case win32::SC_MOVE:
      DeactivateForModalLoop();
      // Still goes to default handling, which carries out the move itself.
      return 0;
    // Neither the screen saver nor the monitor power-down while the game runs.
    case win32::SC_SCREENSAVE:
    case win32::SC_MONITORPOWER:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// A case that breaks goes on to DefWindowProc after its handler; one that returns ends the message
// there. The hook sees each message first, and its result counts only if it sets hookHandled,
// which is cleared before each call.
win32::LRESULT Window_Procedure(win32::HWND window, win32::UINT message, win32::WPARAM parameter,
                                win32::LPARAM secondParameter) {
  WindowState& s = g_WindowState;
  if (s.messageHook != nullptr) {
    s.hookHandled = 0;
    const win32::LRESULT result = s.messageHook(window, message, parameter, secondParameter);
    if (s.hookHandled != 0) return result;
  }
  switch (message) {
    case win32::WM_SIZE:
      Window_OnSize(parameter);
      break;
    case win32::WM_MOVE:
      OnMove(secondParameter);
      break;
    case win32::WM_MOVING:
      // A full-screen window stays where it is.
      if (s.windowMode == 0 && secondParameter != 0)
        g_WinApi.GetWindowRect(window, reinterpret_cast<win32::RECT*>(secondParameter));
      break;
    case win32::WM_SIZING:
      if (secondParameter != 0) Window_OnSizing(parameter, reinterpret_cast<win32::RECT*>(secondParameter));
      break;
    case win32::WM_PAINT:
      OnPaint(window);
      break;
    case win32::WM_ACTIVATE:
      Window_QueueActivation(parameter, secondParameter, 0, 0);
      break;
    case win32::WM_ACTIVATEAPP:
      // Only the loss of the foreground is taken from this message; a return comes through
      // WM_ACTIVATE above.
      if (parameter == 0) Window_QueueActivation(0, secondParameter, 1, 0);
      break;
    case win32::WM_SETCURSOR:
      ReactivateAfterModalLoop();
      Window_ApplyCursorRule();
      break;
    case win32::WM_MOUSEMOVE:
    case win32::WM_LBUTTONDOWN:
    case win32::WM_LBUTTONUP:
    case win32::WM_RBUTTONDOWN:
    case win32::WM_RBUTTONUP:
    case win32::WM_MBUTTONDOWN:
    case win32::WM_MBUTTONUP:
      Window_OnMouseMessage(message, secondParameter);
      Window_ApplyCursorRule();
      break;
    case win32::WM_MOUSEWHEEL:
    case win32::WM_MOUSEHWHEEL:
      Window_OnWheel(message, parameter);
      break;
    case win32::WM_TOUCH:
      Window_OnTouch(parameter, secondParameter);
      break;
    case win32::WM_KEYDOWN:
      Window_OnKeyDown(parameter);
      break;
    case win32::WM_CHAR:
      Window_OnChar(parameter);
      break;
    case win32::WM_SYSCHAR:
      // No beep and no menu.
      return 0;
    case win32::WM_SYSCOMMAND:
      if (OnSystemCommand(parameter) != 0) return 1;
      break;
    case win32::WM_NCHITTEST:
      // The high word is the vertical screen position, so rows 0 to 7 answer as a menu and row 8
      // gets default handling. It is read unsigned: -1 becomes 65535 and does not match.
      if (s.windowMode == 0 && Graphics_DrawsOnHardware() &&
          win32::HIWORD(static_cast<win32::WPARAM>(secondParameter)) < 8)
        return kHitMenu;
      break;
    case win32::WM_ENTERSIZEMOVE:
    case win32::WM_ENTERMENULOOP:
    case win32::WM_NCRBUTTONDOWN:
      // A right press on the frame may open no menu at all; then the next WM_SETCURSOR brings the
      // reactivation.
      if (s.windowMode != 0) DeactivateForModalLoop();
      break;
    case win32::WM_EXITSIZEMOVE:
    case win32::WM_EXITMENULOOP:
      ReactivateAfterModalLoop();
      break;
    case win32::WM_CLOSE:
      OnClose(window);
      // Default handling would call DestroyWindow a second time.
      return 0;
    case win32::WM_DESTROY:
      OnDestroy();
      break;
    case win32::WM_DISPLAYCHANGE:
      OnDisplayChange(parameter);
      break;
    case win32::WM_IME_STARTCOMPOSITION:
    case win32::WM_IME_ENDCOMPOSITION:
    case win32::WM_IME_COMPOSITION:
    case win32::WM_IME_SETCONTEXT:
    case win32::WM_IME_NOTIFY:
    case win32::WM_IME_REQUEST:
      return Ime_OnMessage(window, message, parameter, secondParameter);
    case win32::WM_DEVICECHANGE:
      // Windows sends this event when a device is added or removed, so the pads are set up again
      // during the run.
      if (parameter == win32::DBT_DEVNODES_CHANGED) Input_SetupPads();
      break;
    case win32::MM_MCINOTIFY:
      Sound_Win_OnMidiNotify();
      break;
    case kSocketMessage:
      return Network_OnSocketMessage(window, message, parameter, static_cast<std::intptr_t>(secondParameter));
    default:
      break;
  }
  return g_WinApi.DefWindowProcA(window, message, parameter, secondParameter);
}

}  // namespace RuZiv
