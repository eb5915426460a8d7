#pragma once
// The folders that event commands may read and write. File names reach the
// commands from game data and from string variables, which downloads and
// typed text can fill, so every such name is checked here before a file is
// opened, created or listed: it must lie inside the game folder, or inside
// the game's save folder ("Save") or download folder ("_NetDownloadData" in
// the data folder), which may be links to folders elsewhere.
//
// Names are Windows paths (CP932, "\" or "/"). A name is made absolute the
// way it is opened (PathInGameFolder) and resolved to the disk
// (win32::ResolvePath); then the real path, every symbolic link followed, is
// compared with the real paths of those folders. So "/etc/hosts",
// "C:\x", "\\host\share\x", a name that climbs out with "..", and a link
// inside the game folder that leads out of it are all outside.

#include <string>

// The game folder in Windows form, ending in a separator: g_GameFolder, or
// the current folder while the start-up has not set it.
std::string GameFolder();

// The Windows path by which a name from game data is opened: a rooted name
// ("\x", "/x", "C:\x", "C:x") as it is, any other below the game folder. An
// empty name is the game folder itself.
std::string PathInGameFolder(const std::string& name);

// Whether the file or folder `name` (relative to the game folder, or rooted)
// lies inside the folders above. A name that does not exist yet is judged by
// the real path of the deepest folder of it that does. For writing, a
// dangling symbolic link on the way is refused too, since what it would
// create cannot be known; for reading it is only a missing file. False for a
// name that is no valid path and when the game folder cannot be found.
bool IsInsideGameFolder(const std::string& name, bool forWriting);
