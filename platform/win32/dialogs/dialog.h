#pragma once
// Dialog boxes (user32) with edit controls, static texts, push buttons,
// group boxes and radio buttons, shown by GTK 3 on the desktop.
//
// A dialog is a window of this stand-in like any other (rectangles, styles,
// messages, DestroyWindow), shown by a GTK window instead of an SDL one; its
// controls are child windows with ids, in template order. The program has
// no resources, so a dialog is made from a template written in the code
// (`DialogTemplate`), a structured form of what a resource script gives.
// Sizes and positions in a template are dialog units, turned into pixels as
// Windows does with the base units of the dialog font (dialog_units.cpp
// knows "MS Shell Dlg" 8 pt and "MS UI Gothic" 9 pt); the template's x and
// y count from the owner's client area. A control shows only when its
// template style holds WS_VISIBLE, and takes no input with WS_DISABLED.
//
// GTK is started on the first dialog, on that thread; without a display
// the dialog cannot be made and CreateDialogIndirectParamA returns null.
// GTK's events are run by PeekMessageA on that thread, so a dialog lives
// from the program's message pump: a click on a button posts WM_COMMAND
// (the id, BN_CLICKED, the button) and the close box WM_CLOSE to the
// dialog, which IsDialogMessageA hands to its dialog procedure. A WM_CLOSE
// the procedure leaves posts WM_COMMAND IDCANCEL, as Windows' dialogs do.
// DialogBoxIndirectParamA runs such a pump of its own until EndDialog.
//
// What the controls understand is in dialog_controls.h.

#include <span>

#include "platform/win32/threads/threads.h"
#include "platform/win32/windows/message_box.h"
#include "platform/win32/windows/window_types.h"

namespace win32 {

using INT_PTR = std::intptr_t;
// A dialog procedure answers TRUE for a message it handled; FALSE lets the
// dialog's default handling have it (WM_CLOSE: nothing).
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;

// The window class names of the controls a template may hold.
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kButtonClass = "BUTTON";

struct DialogItemTemplate {
  int id;
  const char* className;
  // CP932.
  const char* text;
  // Dialog units.
  short x;
  short y;
  short cx;
  short cy;
  DWORD style;
  DWORD exStyle;
};

struct DialogTemplate {
  // CP932.
  const char* title;
  short x;
  short y;
  short cx;
  short cy;
  DWORD style;
  DWORD exStyle;
  // "MS Shell Dlg" 8 pt or "MS UI Gothic" 9 pt.
  const char* fontName;
  WORD pointSize;
  std::span<const DialogItemTemplate> items;
};

// Makes the dialog and its controls, sends WM_INITDIALOG (`initParameter`
// in lParam) and shows it when its style holds WS_VISIBLE. Null when the
// template is unknown or broken (ERROR_INVALID_PARAMETER) or no display is
// there (ERROR_NOT_SUPPORTED).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParameter);
// The modal form: makes the dialog as CreateDialogIndirectParamA does, shows
// it, and hands the thread's messages to it (and the other messages to
// their windows) until its procedure calls EndDialog; then destroys it and
// returns EndDialog's result. -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParameter);
// Ends a modal dialog with `result` once its procedure returns.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The results of the OK and Cancel buttons, whose ids they are: IDOK and
// IDCANCEL of message_box.h.

// Clears or sets WS_DISABLED; a disabled control is drawn greyed and takes
// no clicks. TRUE when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// The control of a dialog by id, or null (ERROR_CONTROL_ID_NOT_FOUND).
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
// Dialog units of the dialog's font to pixels, in place.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Messages of a dialog and of its controls go to their procedures (TRUE);
// any other message is left to the caller (FALSE).
BOOL IsDialogMessageA(HWND dialog, MSG* message);

// The keyboard focus: a dialog or control gets GTK's focus; any window is
// remembered as the focus. The window that had it before, or null.
HWND SetFocus(HWND window);
HWND GetFocus();

inline constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

}  // namespace win32
