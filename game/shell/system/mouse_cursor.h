#pragma once
// The mouse cursor as the game controls it: its confinement to the game
// window and the function keys' cursor lock.

#include <cstdint>

// The function keys' cursor-lock state; the confinement system variables
// reset it to kCursorLockReset.
inline constexpr std::int32_t kCursorLockReset = -10;
extern std::int32_t g_CursorLockState;

// Stores `mode` (0 or 1; -1 keeps the current one) as the run state's
// confinement mode. Confining the cursor to the client area in window mode
// comes with the function keys; until then nothing is clipped.
void ConfineMouseCursor(std::int32_t mode);
