#pragma once
// The title entry: at start and at every return to the title, every global
// game object is rebuilt from the game data. Each global is replaced by a
// freshly made object copied into it, never made anew, so pointers to the
// globals stay valid.

#include <string>

// Runs the title section. `firstEntry` is true for the entry right after
// the start-up (which has just read the databases). A common-event file that
// cannot be read ends the game (ShutdownGame, with kFailedRunExitCode) after
// its reader's message.
// `gameDatPath` is Game.dat in the data folder.
void TitleSection(const std::string& gameDatPath, bool firstEntry);
