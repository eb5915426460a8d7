#pragma once
// The listing of a folder's files that the display-loss check compares: one
// line per regular file below the folder, "size hash path" with the path
// relative to the folder, sorted. The hash is FNV-1a over the file's bytes.

#include <string>

std::string FileListing(const std::string& folder);
