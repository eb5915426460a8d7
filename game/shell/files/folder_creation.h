#pragma once
// Creating the folders of a relative path before a file is written there.

#include <string>

// Creates every folder of `relativePath` below `baseFolder` (Windows paths;
// "\" and "/" both separate, a "\" that is the second byte of a double-byte
// character does not) and returns the file-name part, what follows the last
// separator. Every ".." is taken out of the path first, so no folder above
// the base folder is made. Existing folders are fine. Leaves the base folder
// current.
std::string CreateFoldersForPath(const std::string& relativePath, const std::string& baseFolder);
