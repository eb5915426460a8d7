#pragma once
// The folders that event commands may read and write. File names reach the
// commands from game data and from string variables, which downloads and
// typed text can fill, so every such name is checked here before a file is
// opened, created or listed: it must lie inside the game folder, or inside
// the game's save folder ("Save") or download folder ("_NetDownloadData" in
// the data folder), which may be links to folders elsewhere.
//
// Names are Windows paths (CP932, "\" or "/"). A name is made absolute the
// way it is given (PathInGameFolder) and resolved to the disk
// (win32::ResolvePath); then the real path, every symbolic link followed, is
// compared with the real paths of those folders. So "/etc/hosts",
// "C:\x", "\\host\share\x", a name that climbs out with "..", and a link
// inside the game folder that leads out of it are all outside.
//
// What is opened is the place that was checked, never the name again: the
// name would be resolved anew against the current folder, and through links
// that may have changed since.

#include <optional>
#include <string>

// The game folder in Windows form, ending in a separator: g_GameFolder, or
// the current folder while the start-up has not set it.
std::string GameFolder();

// The Windows path by which a name from game data is opened: a rooted name
// ("\x", "/x", "C:\x", "C:x") as it is, any other below the game folder. An
// empty name is the game folder itself.
std::string PathInGameFolder(const std::string& name);

// The path to open the file or folder `name` (relative to the game folder,
// or rooted) by, when it lies inside the folders above; none when it does
// not. The path is the Windows form of the folder it lies in (as above:
// the game folder, or its save or download folder) followed by the names
// below that folder on disk, every link followed, so it leads where the
// check found whatever the current folder and whatever a link on the way
// leads to later.
//
// A name that does not exist yet is judged by the real path of the deepest
// folder of it that does. A dangling symbolic link is judged by where it
// leads when reading (a missing file there); for writing it is refused,
// since what writing through it would create cannot be known. None for a
// name that is no valid path and when the game folder cannot be found.
std::optional<std::string> GamePathToOpen(const std::string& name, bool forWriting);

// `folder` and `name` joined by one separator: "\" unless the folder is
// empty or ends in one.
std::string JoinGamePath(const std::string& folder, const std::string& name);
