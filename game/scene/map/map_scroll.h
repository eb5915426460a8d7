#pragma once
// How the view moves over the current map: single moves (kept inside the
// map, or wrapped on a looping map), centring on a position, and the timed
// scroll of the screen-scroll command. Amounts in quarter pixels.

#include <cstdint>

#include "game/data/files/game_info.h"  // GameScreenSize

// Move the view by `amount` (0 or more). On a looping axis left and up wrap
// into the map's size and right and down grow without limit (the renderer
// wraps); otherwise the view stays inside the map, and a map smaller than
// the screen does not scroll.
void ScrollMapLeft(std::int32_t amount);
void ScrollMapRight(std::int32_t amount);
void ScrollMapUp(std::int32_t amount);
void ScrollMapDown(std::int32_t amount);

// Centres the view on a character standing at half-tile (x, y), moved by
// the system state's view offsets; kept inside the map on an axis that does
// not loop.
void CentreViewOn(std::int32_t x, std::int32_t y);
// The view position CentreViewOn gives on one axis for a character at half
// tile `at`, before it is stored.
std::int64_t ViewScrollCentredOn(bool vertical, std::int32_t at);
// What CentreViewOn takes off a character's position in quarter pixels to
// put it at the centre of the screen: half the screen less half a tile,
// moved by the system state's view offset.
std::int64_t ViewCentringOffset(bool vertical);

// Starts a timed scroll by (dx, dy) at speed level `level` (0 slowest, 8 at
// once); UpdateMap moves it along the straight line.
void StartMapScroll(std::int32_t dx, std::int32_t dy, std::int32_t level);

// One frame of the scroll command (called by UpdateMap).
void AdvanceMapScroll();
