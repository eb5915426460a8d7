#pragma once
// The mouse cursor as the game controls it: its confinement to the game
// window and the function keys' cursor lock.

#include <cstdint>

// Stores `mode` (held to 0 or 1; -1 keeps the current one) as the run
// state's confinement mode. In window mode, with the mode and the cursor
// lock both on, confines the cursor to the game's picture in the window
// (the screen size times the window's size scale from the client area's
// top-left corner); otherwise frees it.
void ConfineMouseCursor(std::int32_t mode);
