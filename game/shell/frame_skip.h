#pragma once
// Frame skip: how many frames the game logic runs per drawn frame.

#include <cstdint>

// Clamps `level` to 0-2, stores it as the current level (the system state's)
// and as the Game.ini value FrameSkip, and sets the system state's speed
// factor to 1.0, 0.5 or 0.25 by it.
void SetFrameSkipLevel(std::int32_t level);

// The draw-frequency factor of a frame-skip level (clamped to 0-2): 1.0,
// 0.5 or 0.25.
float SpeedFactorOfFrameSkipLevel(std::int32_t level);
