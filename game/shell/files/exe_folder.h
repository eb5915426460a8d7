#pragma once
// Where the running program lies.

#include <string>

// The drive and folder of the running executable in Windows form, ending in
// a separator ("C:\Games\Sample\"); empty when it cannot be found. Started
// through a link, the link's folder: a player linked into a game folder
// lies there.
std::string GetExeFolder();

// The folder the game runs in: g_GameFolder once the start-up has chosen it
// (the executable's folder, or the game folder the player was started in),
// else the executable's folder.
std::string ProgramFolder();
