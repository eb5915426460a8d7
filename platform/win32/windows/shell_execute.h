#pragma once
// shell32's ShellExecuteA, as far as opening a file or a web address with its
// default program.
//
// On Linux the target is handed to xdg-open. A web address is one starting
// with http:// or https:// (any case); every other target is a file, and
// only an existing regular file inside the current folder (the game's
// folder) is opened: the callers only open files the game itself just wrote
// there, so any other target is refused.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/windows/window_types.h"

namespace win32 {

// Returned values of 32 and below are errors.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
// What a success returns (Windows gives a value above 32).
inline constexpr std::intptr_t kShellExecuteSucceeded = 42;

// Opens `file` (a Windows path, relative to the current folder) with its
// default program. `operation` must be null or "open"; `parameters` must be
// null or empty. Gives SE_ERR_FNF for a file that does not exist or is not a
// regular file, SE_ERR_ACCESSDENIED for one outside the current folder or an
// unsupported request, SE_ERR_NOASSOC when the opener cannot be started.
HINSTANCE ShellExecuteA(HWND window, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);

// Replaces what starts the opener (the web address, or the disk path of the
// file; true when it started). Tests set one so that no program is started; null restores xdg-open.
using ShellOpenLauncher = std::function<bool(const std::string& diskPath)>;
void SetShellOpenLauncher(ShellOpenLauncher launcher);

}  // namespace win32
