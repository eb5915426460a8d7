#pragma once
// Globals the start-up sets once from the command line and the game data,
// read all over the game. So far only those the game's texts need.

#include <cstdint>

// 1 during a test play started by the editor ("Test_Of_Main" on the command
// line); some reports that only help the game's author are made only then.
extern std::int32_t g_TestPlay;

// Sixtieths of a second per game frame: 60 divided by the game's frame rate.
extern std::int32_t g_FrameStep;

// The game screen in pixels, after the magnification of small screens.
extern std::int32_t g_ScreenWidth;
extern std::int32_t g_ScreenHeight;

// The tile size in pixels (16, 32, 40 or 48), from the game data.
extern std::int32_t g_TileSize;
