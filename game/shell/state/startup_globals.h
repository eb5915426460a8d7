#pragma once
// Globals the start-up sets once from the command line and the game data,
// read all over the game.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/windows/window_types.h"

// 1 during a test play started by the editor ("Test_Of_Main" on the command
// line); some reports that only help the game's author are made only then.
extern std::int32_t g_TestPlay;

// The program's folder in Windows form with "/" separators and a trailing
// "/"; the current folder while the game runs, so file names that event
// commands take from the game data are relative to it. Empty until the
// start-up has found it.
extern std::string g_GameFolder;
// The data folder relative to the game folder: "Data/", or the folder named
// after "-b" on the command line followed by "/".
extern std::string g_BaseFolder;
// g_GameFolder + g_BaseFolder: the data folder with its full path.
extern std::string g_DataRoot;

// Sixtieths of a second per game frame: 60 divided by the game's frame rate.
extern std::int32_t g_FrameStep;

// The game screen in pixels, after the magnification of small screens.
extern std::int32_t g_ScreenWidth;
extern std::int32_t g_ScreenHeight;
// The magnification: 2 for a 320 x 240 game, else 1.
extern std::int32_t g_ScreenZoom;
// The tile size in pixels (16, 32, 40 or 48), from the game data.
extern std::int32_t g_TileSize;

// The game window (the layer's main window), taken at start-up.
extern win32::HWND g_GameWindow;
// The monitor the game window was placed on at start-up, in screen pixels.
extern win32::RECT g_MonitorRect;
// Whether the game keeps running while its window is inactive, as the game
// data sets it; what the layer's setting goes back to after a change.
extern std::int32_t g_RunInBackground;

// The whole command line, its words joined by blanks; the system command of
// the event interpreter passes it on.
extern std::string g_CommandLine;
// The program instance, for creating the debug window.
extern win32::HINSTANCE g_Instance;
// The English name of the system's language ("Japanese", "English"); empty
// when the system does not tell.
extern std::string g_SystemLanguageName;
// Font files registered for this process only, relative to the game folder;
// removed again at shutdown.
extern std::vector<std::string> g_PrivateFonts;
// Full paths of the data archives held in memory; dropped at shutdown.
extern std::vector<std::string> g_PreloadedArchives;
// 1 unless the game uses MIDI and the outside MIDI player could not be loaded.
extern std::int32_t g_MidiAvailable;
// The clipboard's text at start-up, for the clipboard system string.
extern std::string g_ClipboardAtStart;
// 1 when the game data asks for smooth (bilinear) scaling of the screen.
extern std::int32_t g_DataSmoothing;
