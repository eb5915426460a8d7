#pragma once
// The screen and window settings the start-up makes before the library
// starts: the screen size from the game data, the scaling, the window mode
// and the display the window opens on.

#include <cstdint>

// The desktop's colour depth in bits.
std::int32_t DesktopColourDepth();

// The screen size, zoom and tile size from Game.dat, and the scaling of the
// screen into the window.
void SetUpScreenFromGameData(std::int32_t desktopDepth);

// The window mode and the display from the settings just read from
// Game.ini; a 24-bit desktop cannot show a window and starts in full screen.
void SetUpWindowFromSettings(std::int32_t desktopDepth);
