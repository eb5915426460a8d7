#pragma once
// Message boxes (user32), shown by GTK 3 as a modal message dialog with
// one OK button. Without a display (or on another thread than GTK's) the
// box goes to the standard error stream as "[caption]" and the text, and
// the answer is the one its OK would give.

#include "platform/win32/dialogs/dialog.h"

namespace win32 {

inline constexpr UINT MB_OK = 0x0;

// Texts in CP932. Only MB_OK is known; the answer is IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace win32
