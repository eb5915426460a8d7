#pragma once
// Where the layer's log (Log.txt) goes in the tests. Every test program that
// links the layer's core gets layer_log_folder.cpp (ProjectTargets.cmake:
// project_test_program_defaults), which sends the log into a folder of the
// program's own, made when the program starts and removed at its end: test
// processes running side by side in one working folder never share a log,
// and none leaves a Log.txt behind. Log_GetMemoryText reads it back.

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace test_support {

// Sends the log to `folder` from now on (a new file at the next text).
void UseLogFolder(const TempDir& folder);
void UseLogFolder(const std::filesystem::path& folder);
// Back to the program's own folder.
void UseProgramLogFolder();

}  // namespace test_support
