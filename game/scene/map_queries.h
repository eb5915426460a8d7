#pragma once
// What event commands ask of the current map: its size, the tile and tile
// tag at a position, passability, and whether another event stands in the
// way. Positions are in half tiles.

#include <cstdint>

struct MapCharacter;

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

// Whether a character may step from (x, y) in `direction` (2, 4, 6, 8;
// 0 with type 0: whether the position can be entered at all). `unused` is
// not read. For now every position is passable: the tile set's passability
// rules come with the map scene's movement.
bool IsPassable(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t unused,
                std::int32_t type);
// Whether one half tile of the current map is passable at all. For now: yes.
bool IsPositionPassable(std::int32_t x, std::int32_t y);
// 0 when another map event stands at (x, y) and blocks `character`, else 1.
// For now no event blocks: collisions come with the map scene's movement.
std::int32_t IsBlockedByOtherEvent(const MapCharacter& character, std::int32_t x, std::int32_t y);
