#pragma once
// GTK 3 behind the dialog stand-in: started once, on the thread that makes
// the first dialog, and run from that thread's PeekMessageA. Internal to
// platform/win32.

#include <string>
#include <string_view>

#include "platform/win32/windows/window_types.h"

namespace win32::dialog_detail {

// The style class that sets a dialog window's texts in its template's font
// (one of the known dialog fonts): its point size, and the face that takes
// its place here when there is one.
std::string DialogFontClass(std::string_view fontName, WORD pointSize);

// Starts GTK on the calling thread the first time; false without a display
// (remembered) or on another thread than the one GTK started on.
bool EnsureGtk();
// Runs GTK's pending events when called on GTK's thread after it started;
// nothing otherwise.
void PumpGtkEvents();

}  // namespace win32::dialog_detail
