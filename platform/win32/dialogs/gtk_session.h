#pragma once
// GTK 3 behind the dialog stand-in: started once, on the thread that makes
// the first dialog, and run from that thread's PeekMessageA. Internal to
// platform/win32.

namespace win32::dialog_detail {

// Starts GTK on the calling thread the first time; false without a display
// (remembered) or on another thread than the one GTK started on.
bool EnsureGtk();
// Runs GTK's pending events when called on GTK's thread after it started;
// nothing otherwise.
void PumpGtkEvents();

}  // namespace win32::dialog_detail
