#pragma once
// The frame-skip level 0-2: the share of frames the map scene draws. It lives
// in the system state, which saves carry, and in Game.ini's FrameSkip, which
// keeps it from one run to the next.

#include <cstdint>

struct SystemState;

// Level 0 draws every frame (speed factor 1.0), 1 every second (0.5),
// 2 every fourth (0.25).
float SpeedFactorOfFrameSkipLevel(std::int32_t level);

// Clamps `level` to 0-2 and stores it with its speed factor in `state`, and
// as the FrameSkip setting.
void ApplyFrameSkipLevel(SystemState& state, std::int32_t level);

// ApplyFrameSkipLevel on the live system state.
void SetFrameSkipLevel(std::int32_t level);
