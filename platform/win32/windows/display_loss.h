#pragma once
// The end of the process when its window system goes away under it (the X
// server ends, or the connection to it breaks). Internal to platform/win32.

namespace win32::sdl {

// The exit code of a process whose display was lost.
inline constexpr int kLostDisplayExitCode = 1;

// From now on a lost display connection ends the process with
// kLostDisplayExitCode, without running anything of the program's own end
// (no exit handlers, no static destructors: they would talk to the display
// again, or wait for a lock that the failed call still holds), and a write
// to a closed connection or pipe fails with EPIPE instead of killing the
// process by SIGPIPE. Idempotent.
void EndProcessWhenDisplayIsLost();

}  // namespace win32::sdl
