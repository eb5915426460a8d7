#include "game/shell/errors/debug_window.h"

#include <algorithm>

#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_log_save.h"
#include "game/shell/errors/debug_log_text.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/dialogs/dialog.h"
#include "platform/win32/dialogs/dialog_controls.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

win32::HWND g_DebugWindow = nullptr;

namespace {

constexpr int kLogViewId = 1001;
constexpr int kKeyHintId = 1003;
constexpr int kSaveButtonId = 1005;

// More lines than any log tail has: scrolls to the last line.
constexpr int kLinesToTheEnd = 65535;

constexpr win32::DialogItemTemplate kDebugWindowItems[] = {
    {kLogViewId, win32::kEditClass, "", 0, 0, 132, 270,
     win32::ES_MULTILINE | win32::ES_AUTOVSCROLL | win32::ES_AUTOHSCROLL | win32::ES_READONLY | win32::WS_HSCROLL |
         win32::WS_VSCROLL | win32::WS_VISIBLE | win32::WS_TABSTOP,
     win32::WS_EX_STATICEDGE},
    {kKeyHintId, win32::kStaticClass, " F3:デバッグウィンドウ切換", 0, 273, 94, 17,
     win32::SS_SUNKEN | win32::WS_VISIBLE, 0},
    {kSaveButtonId, win32::kButtonClass, "ログ保存", 94, 274, 37, 18,
     win32::BS_PUSHBUTTON | win32::WS_TABSTOP | win32::WS_VISIBLE, 0},
};

const win32::DialogTemplate kDebugWindowTemplate{
    "デバッグウィンドウ",
    0,
    0,
    132,
    295,
    win32::WS_POPUP | win32::WS_CAPTION | win32::WS_SYSMENU | win32::WS_MINIMIZEBOX | win32::DS_MODALFRAME |
        win32::DS_SETFONT,
    0,
    "MS Shell Dlg",
    8,
    kDebugWindowItems};

// The save keeps the game running while the saved file is shown in another
// program, then gives the game its own setting and the focus back.
void OnSaveButton(win32::HWND dialog) {
  RuZiv::Window_SetRunInBackground(1);
  SaveDebugLog();
  RuZiv::Window_SetRunInBackground(g_RunInBackground);
  win32::SetFocus(dialog);
  win32::SetFocus(g_GameWindow);
}

win32::INT_PTR OnDebugWindowClose() {
  CloseDebugWindow();
  return 0;
}

win32::INT_PTR DebugWindowProc(win32::HWND dialog, win32::UINT message, win32::WPARAM wParam,
                               win32::LPARAM /*lParam*/) {
  if (message == win32::WM_CLOSE) return OnDebugWindowClose();
  if (message == win32::WM_COMMAND && win32::LOWORD(wParam) == kSaveButtonId) OnSaveButton(dialog);
  return 0;
}

// The view's horizontal scroll position is in pixels, its line scroll in
// characters of its font's average width: the dialog's font, whose average
// character is four horizontal dialog units wide.
int LogViewCharacterWidth(win32::HWND dialog) {
  win32::RECT character{0, 0, 4, 0};
  win32::MapDialogRect(dialog, &character);
  return std::max(1, character.right - character.left);
}

// Right of the game window, but never more than its last 200 pixels beyond
// the monitor; level with the game window's top.
void PlaceBesideGameWindow(win32::HWND dialog) {
  win32::RECT game{};
  win32::GetWindowRect(g_GameWindow, &game);
  win32::SetWindowPos(dialog, nullptr, DebugWindowLeft(game, g_MonitorRect), game.top, 0, 0,
                      win32::SWP_NOSIZE | win32::SWP_NOZORDER);
  win32::ShowWindow(dialog, win32::SW_SHOW);
  win32::SetFocus(g_GameWindow);
}

}  // namespace

void OpenDebugWindow(win32::HINSTANCE instance) {
  RuZiv::CallTrace_Record("OpenDebugWindow");
  g_GameWindow = RuZiv::Window_GetHwnd();
  g_DebugWindow = win32::CreateDialogIndirectParamA(instance, &kDebugWindowTemplate, g_GameWindow, DebugWindowProc, 0);
  RuZiv::Window_SetDialogWindow(g_DebugWindow);
  if (g_DebugWindow != nullptr) PlaceBesideGameWindow(g_DebugWindow);
  g_DebugLogText.clear();
  g_DebugLogChanged = 1;
  g_DebugWindowOpen = 1;
}

void CloseDebugWindow() {
  RuZiv::CallTrace_Record("CloseDebugWindow");
  g_DebugWindowOpen = 0;
  if (g_DebugWindow == nullptr) return;
  const win32::HWND dialog = g_DebugWindow;
  g_DebugWindow = nullptr;
  RuZiv::Window_SetDialogWindow(nullptr);
  win32::DestroyWindow(dialog);
}

void RefreshDebugWindow() {
  g_DebugLogChanged = 0;
  if (g_DebugWindow == nullptr || g_DebugWindowOpen == 0) return;
  const win32::HWND view = win32::GetDlgItem(g_DebugWindow, kLogViewId);
  const int horizontal = win32::GetScrollPos(view, win32::SB_HORZ);
  win32::SendMessageA(view, win32::WM_SETREDRAW, 0, 0);
  const std::string tail = DebugLogViewText(g_DebugLogText);
  win32::SendMessageA(view, win32::WM_SETTEXT, 0, reinterpret_cast<win32::LPARAM>(tail.c_str()));
  win32::SendMessageA(view, win32::EM_LINESCROLL,
                      static_cast<win32::WPARAM>(horizontal / LogViewCharacterWidth(g_DebugWindow)),
                      kLinesToTheEnd);
  win32::SendMessageA(view, win32::WM_SETREDRAW, 1, 0);
}
