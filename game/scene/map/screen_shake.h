#pragma once
// The two screen shakes of the current map (one per axis) and the pixel
// offsets they give the map and the characters.

#include <cstdint>

// Starts one shake: amplitude 2^a, speed 2^b, on `axis` (0 vertical, 1
// horizontal; other values do nothing), for `frames` frames. After them the
// shake swings back to 0.
void StartScreenShake(std::int32_t a, std::int32_t b, std::int32_t axis, std::int32_t frames);

// One frame of both shakes (called by UpdateMap).
void UpdateScreenShake();

// Ends both shakes' frames; each finishes its swing back to 0.
void StopScreenShake();

// The pixel offsets from the shake values: tile size x value / 2048
// (called by UpdateMap after UpdateScreenShake).
void UpdateShakeOffsets();
