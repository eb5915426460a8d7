#pragma once
// Folders: moving a folder tree over another, listing a folder. Paths are
// Windows paths (CP932).

#include <string>
#include <vector>

// Moves everything in `source` over `destination`, creating it and its
// sub-folders as needed: each file replaces the one of the same name (a
// replaced file is never left half-written) and is then deleted from the
// source; each emptied sub-folder is removed. Names starting with "." are
// left alone. False when a name is missing, the source does not exist, both
// name the same folder, or an entry cannot be moved; the move stops there
// and what was moved stays moved. An entry whose real place lies outside
// the two trees (through a link) is not moved: false.
bool CopyFolderContents(const std::string& source, const std::string& destination);

// The names in `folder` matching `pattern`, in the order found. The current
// folder is the same afterwards.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
