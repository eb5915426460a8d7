#pragma once
// Globals the start-up sets once from the command line and the game data,
// read all over the game. So far only those the game's texts need.

#include <cstdint>
#include <string>

// 1 during a test play started by the editor ("Test_Of_Main" on the command
// line); some reports that only help the game's author are made only then.
extern std::int32_t g_TestPlay;

// Sixtieths of a second per game frame: 60 divided by the game's frame rate.
extern std::int32_t g_FrameStep;

// The game screen in pixels, after the magnification of small screens.
extern std::int32_t g_ScreenWidth;
extern std::int32_t g_ScreenHeight;

// The tile size in pixels (16, 32, 40 or 48), from the game data, and the
// screen magnification (2 for games made for 320 x 240, else 1).
extern std::int32_t g_TileSize;
extern std::int32_t g_ScreenZoom;

// The data folder put in front of data file names: "Data/", or the folder
// named after -b on the command line followed by "/".
extern std::string g_BaseFolder;
