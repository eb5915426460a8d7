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
// - Static ("STATIC"): a GtkLabel, in a sunken frame with SS_SUNKEN, its
//   words wrapped to the control's width, centred with SS_CENTER.
//   WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH.
// - Button ("BUTTON"), by the type in the style's low four bits:
//   - push button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON): a GtkButton. BM_CLICK
//     clicks it as the mouse would (not while it is disabled).
//   - group box (BS_GROUPBOX): a GtkFrame whose label is the text.
//   - automatic radio button (BS_AUTORADIOBUTTON): a GtkRadioButton, its
//     label wrapped with BS_MULTILINE. Each keeps its own check state, as
//     on Windows: BM_SETCHECK sets only that button. A click (or BM_CLICK)
//     checks it, unchecks the other automatic radio buttons of its group
//     (the controls from the last one with WS_GROUP up to the next one, in
//     template order) and posts BN_CLICKED. BM_GETCHECK gives the state.
//   All take WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH. Other button types
//   are not known.
//
// Other messages are answered 0.

#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD BS_MULTILINE = 0x2000;

inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
// WM_COMMAND's notification (high word of wParam) of a clicked button.
inline constexpr WORD BN_CLICKED = 0;

// BM_GETCHECK of a dialog's button by id (BST_UNCHECKED when there is none).
UINT IsDlgButtonChecked(HWND dialog, int id);
// BM_SETCHECK of a dialog's button by id.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// The scroll position of an edit control; 0 for any other window.
int GetScrollPos(HWND window, int bar);

}  // namespace win32
