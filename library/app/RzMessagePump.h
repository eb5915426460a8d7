#pragma once
// The message pump's work with a main window, run by the core's pump
// (SystemWin_ProcessMessages) through its hook.

namespace RuZiv {

// Takes the window's messages (staying while the window is paused), keeps
// the full-screen cursor, replays the queued activations and runs the
// subsystems' per-frame services.
void App_PumpWindow();

}  // namespace RuZiv
