/*
 * Defines the start-up globals with their first values: a 640 by 480 screen and 16-pixel tiles.
 */
#include "game/shell/startup_globals.h"

std::int32_t g_TestPlay = 0;
std::string g_GameFolder;
std::string g_BaseFolder = "Data/";
std::int32_t g_FrameStep = 1;
std::int32_t g_ScreenWidth = 640;
std::int32_t g_ScreenHeight = 480;
std::int32_t g_ScreenZoom = 1;
std::int32_t g_TileSize = 16;
