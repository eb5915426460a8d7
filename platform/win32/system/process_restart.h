#pragma once
// Starting the running program again in place of the current process, with
// the arguments it was started with (what the player's restart does with
// GetModuleFileNameA and ShellExecuteA on Windows).

namespace win32 {

// Replaces the process by a new run of its own executable with the same
// arguments; when that cannot be done the process ends with exit code 0.
[[noreturn]] void RestartCurrentProcess();

}  // namespace win32
