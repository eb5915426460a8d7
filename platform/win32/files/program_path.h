#pragma once
// Where the running program lies, as Windows tells it: by the path the
// program was started by. A program started through a link in a game folder
// so lies in the game folder (the folder it reads its data and settings
// from), not where the link leads.

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The on-disk path the program was started by: `startedAs` (the file the
// process was started from, as given to the system) made absolute against
// `startFolder` (the current folder at the start) and lexically normal.
// Empty for an empty path, and for one through /proc, which names the
// process rather than a folder.
std::optional<std::string> StartedProgramPath(std::string_view startedAs, std::string_view startFolder);

// The running program's on-disk path: the path it was started by while that
// still leads to the running program, else the program file itself.
std::optional<std::string> ProgramDiskPath();

// The folder of the running program (GetModuleFileNameA) in Windows form,
// ending in a separator; empty when it cannot be told. The player and the
// settings tool both find their folder so.
std::string ModuleFileFolder();

}  // namespace win32
