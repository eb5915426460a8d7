#pragma once
// The current map's zoom: a centre and a percentage, moved linearly over a
// number of frames.

#include <cstdint>

// Starts a change to centre (cx, cy) and `zoom` percent over `frames`
// frames. Starting from no zoom (100 %) the centre moves at once; otherwise
// it moves from where it is now.
void StartScreenZoom(std::int32_t cx, std::int32_t cy, std::int32_t zoom, std::int32_t frames);

// One frame of the zoom (called by UpdateMap).
void AdvanceMapZoom();
