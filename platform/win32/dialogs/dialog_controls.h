#pragma once
// The controls of the dialog stand-in (dialog.h) and the messages they
// understand. Texts cross in CP932 and are shown in UTF-8.
//
// - Edit ("EDIT"): a GtkTextView in a scrolled window (both scroll bars with
//   WS_HSCROLL and WS_VSCROLL, no wrapping with ES_AUTOHSCROLL, not editable
//   with ES_READONLY). WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH;
//   WM_SETREDRAW (off: the view is not drawn until it is on again);
//   EM_LINESCROLL (wParam characters of the average character width to the
//   right, lParam lines down, both clamped to the text);
//   EM_GETFIRSTVISIBLELINE; GetScrollPos: SB_HORZ in pixels, SB_VERT in
//   lines, as a multi-line edit control counts them.
// - Static ("STATIC"): a GtkLabel, in a sunken frame with SS_SUNKEN.
//   WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH.
// - Button ("BUTTON"): a GtkButton. WM_SETTEXT / WM_GETTEXT /
//   WM_GETTEXTLENGTH; BM_CLICK clicks it as the mouse would.
//
// Other messages are answered 0.

#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;

inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT BM_CLICK = 0x00F5;
// WM_COMMAND's notification (high word of wParam) of a clicked button.
inline constexpr WORD BN_CLICKED = 0;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// The scroll position of an edit control; 0 for any other window.
int GetScrollPos(HWND window, int bar);

}  // namespace win32
