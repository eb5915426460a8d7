#pragma once
// GTK 3 behind the dialog stand-in: started once, on the thread that makes
// the first dialog, and run from that thread's PeekMessageA. Internal to
// platform/win32.

#include <string>

#include "platform/win32/windows/window_types.h"

namespace win32::dialog_detail {

// The style class that sets a dialog window's texts in `pointSize` points
// (8 and 9 are known).
std::string DialogFontClass(WORD pointSize);

// Starts GTK on the calling thread the first time; false without a display
// (remembered) or on another thread than the one GTK started on.
bool EnsureGtk();
// Runs GTK's pending events when called on GTK's thread after it started;
// nothing otherwise.
void PumpGtkEvents();

}  // namespace win32::dialog_detail
