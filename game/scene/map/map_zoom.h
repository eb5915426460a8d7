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

// A coordinate moved away from the zoom centre by the zoom percent:
// v + (v - centre) x (zoom - 100) / 100, truncated toward zero. The zoom
// and its centre take any int, and a screen zoom may double both v and the
// centre: the product is worked out in 128 bits, and for coordinates and
// centres within a few times the int range the result stays well inside
// 64 bits.
std::int64_t MovedByMapZoom(std::int64_t v, std::int64_t centre, std::int32_t zoom);
