#pragma once
// The road from the command line to the main loop: the start-up, the title
// section and the main loop of the player.

#include <string>
#include <vector>

#include "platform/win32/windows/window_types.h"

enum class StartupResult {
  // The library runs and the game objects are ready for the title section.
  kReady,
  // Game.dat could not be read anywhere; the library was not started.
  kNoGameData,
  // The library could not start.
  kLibraryFailed,
};

// The start-up from the command line's words to the map scene, before the
// first title section.
StartupResult StartGame(win32::HINSTANCE instance, const std::vector<std::string>& words);

// The title section, then the main loop until the game quits or the window
// closes.
void RunMainLoop();

// The whole start-up, the title section and the main loop. The exit code the
// process is to end with: kFailedRunExitCode when no Game.dat could be read
// or the library could not start, else 0.
int RunGame(win32::HINSTANCE instance, const std::vector<std::string>& words);

// Game.dat in the data folder: "<game folder><data folder>BasicData/Game.dat".
std::string GameDatPath();
