#pragma once
// What movement, the renderer and event commands ask of the current map:
// its size, the tile and tile tag at a position, and whether a character may
// stand there. Positions are in half tiles. Passability is in
// game/scene/map/passability.h.

#include <cstdint>

// The current map's width and height in tiles.
std::int32_t GetMapWidth();
std::int32_t GetMapHeight();

// The tile index at a position of `layer` (0-2): the position wrapped into
// the map on both axes, looping or not; -1 outside the map (no map, or a
// layer that does not cover it). A base-tile chip gives chip + 16, an
// autotile chip its slot chip / 100,000 - 1 (0 for the empty chip).
std::int32_t GetTileAt(std::int32_t x, std::int32_t y, std::int32_t layer);

// The tag of a tile index in the current map's tile set; 0 for an index
// the tag table has no entry for (-1 outside the map among them).
std::uint8_t TileTagOf(std::int32_t tile);

// The tag under a character standing at (x, y): of layer 2, then 1, then 0,
// the larger of the tags at (x, y + 1) and (x + 1, y + 1), the lower half of
// its footprint, from the first layer that has one; 0 none or no map.
std::uint8_t GetTileTagAt(std::int32_t x, std::int32_t y);

// Whether a character may stand at (x, y): on an axis that does not loop,
// 0 <= x < 2 x width - 1 (a character is two half tiles wide) and
// 0 <= y < 2 x height; an axis that loops always passes.
bool IsInsideMap(std::int32_t x, std::int32_t y);
