#pragma once
// user32's message box: a modal box with a caption, a text and one or two
// buttons, shown by SDL. Text and caption are CP932.
//
// A box needs someone to answer it. Under SDL's dummy and offscreen video
// drivers (tests, runs without a display) and when SDL cannot show one, the
// box is written to the standard error stream instead and answered with its
// first button (a Yes/No question with No). Tests put a script in place to answer boxes themselves.

#include <functional>
#include <string>

#include "platform/win32/types.h"
#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows the box and waits for the answer: IDOK or IDCANCEL, IDYES or IDNO
// (closing an OK-Cancel box answers IDCANCEL, a Yes-No box IDNO, an OK box
// IDOK). The owner is not used:
// boxes have no owner window here.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Answers every box in place of the screen; gets the text and caption as
// given and the type. An empty script puts the screen back.
using MessageBoxScript = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxScript(MessageBoxScript script);

}  // namespace win32
