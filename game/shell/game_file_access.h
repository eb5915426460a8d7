#pragma once
// Files that the game's data and event commands name. Such a name is a
// Windows path relative to the game folder, which is the current folder
// while the game runs; a script must not reach anything outside it, however
// the name is spelt ("..", a drive, a leading separator, a link that leads
// out).

#include <string>

// Whether `windowsPath` names a file inside the game folder: its on-disk
// path, with every link followed, lies below the current folder. An empty or
// invalid name is outside. With `forWriting` the name must also leave room
// for a file: it may not name an existing folder.
bool IsInsideGameFolder(const std::string& windowsPath, bool forWriting);
