#pragma once
// Writing a whole file so that it is never seen half-written, for saves,
// exports and any other file that replaces one a user keeps: the bytes go
// to a new file in the same folder, which is flushed and then renamed over
// the old one, and the folder is flushed after the rename. When anything
// fails (a full disk, a missing folder) the old file is left as it was and
// nothing else stays behind; new files that a killed writer left in the
// folder are removed by the next write there.

#include <cstddef>

#include "platform/win32/types.h"

namespace win32 {

// Makes `size` bytes the whole content of the file at the Windows path (see
// path.h), creating it when missing; a replaced file keeps its permissions.
// FALSE on failure, with the last error set (ERROR_DISK_FULL, ...).
BOOL WriteWholeFileReplacing(const char* windowsPath, const void* data, std::size_t size);

}  // namespace win32
