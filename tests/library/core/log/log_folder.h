#pragma once
// Where the layer's log goes in the core tests: every test program writes
// its Log.txt into a folder of its own (made when the program starts,
// removed at its end), so that test processes running side by side in one
// working folder never share a log. Log_GetMemoryText reads it back.

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace core_test {

// Sends the log to `folder` from now on (a new file at the next text).
void UseLogFolder(const test_support::TempDir& folder);
void UseLogFolder(const std::filesystem::path& folder);
// Back to the program's own folder.
void UseProgramLogFolder();

}  // namespace core_test
