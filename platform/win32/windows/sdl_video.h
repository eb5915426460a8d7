#pragma once
// SDL's video subsystem, which stands behind the window, cursor, monitor
// and device-context stand-ins. Internal to platform/win32.

#include <mutex>

namespace win32::sdl {

// Starts SDL's video subsystem on first use; false when it cannot start
// (no display and no dummy driver). A failure is remembered.
bool EnsureVideo();
// True on the thread that started it: SDL's events are read only there.
bool IsVideoThread();
// Serialises the stand-ins' SDL calls and their records. Never held while a
// window procedure runs.
std::recursive_mutex& Mutex();

}  // namespace win32::sdl
