/*
 * Defines the start-up globals with values that hold until the start-up sets them. They are
 * constant-initialised, so constructors of globals in other files, such as that of g_SystemState,
 * can already read the screen and tile sizes.
 */
#include "game/shell/state/startup_globals.h"

std::int32_t g_TestPlay = 0;
constinit std::string g_BaseFolder = "Data/";
constinit std::string g_GameFolder;
constinit std::string g_DataRoot;
std::int32_t g_FrameStep = 1;
std::int32_t g_ScreenWidth = 640;
std::int32_t g_ScreenHeight = 480;
std::int32_t g_ScreenZoom = 1;
std::int32_t g_TileSize = 32;
win32::HWND g_GameWindow = nullptr;
win32::RECT g_MonitorRect{};
std::int32_t g_RunInBackground = 0;
constinit std::string g_CommandLine;
win32::HINSTANCE g_Instance = nullptr;
constinit std::string g_SystemLanguageName;
constinit std::vector<std::string> g_PrivateFonts;
constinit std::vector<std::string> g_PreloadedArchives;
std::int32_t g_MidiAvailable = 0;
constinit std::string g_ClipboardAtStart;
std::int32_t g_DataSmoothing = 0;
