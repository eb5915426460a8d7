#pragma once
// Writing a file that replaces the user's file of that name. The bytes go to
// a temporary file in the same folder, which is then renamed over the old
// file in one step, so a write that fails (a full disk, a file too large)
// leaves the old file as it was.

#include <string>
#include <string_view>

// Writes `bytes` as the file at the Windows path `path`, replacing the file
// there. False when the temporary file cannot be created, written or renamed
// into place; the old file is then untouched and the temporary file removed.
bool ReplaceFileWithBytes(const std::string& path, std::string_view bytes);
