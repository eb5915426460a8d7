#pragma once
// Whether a step is allowed: the tile layers of the current map against the
// passability words of its tile set, then the other characters. Positions
// are in half tiles; directions in numeric-keypad layout (2 down, 4 left,
// 6 right, 8 up, 1, 3, 7, 9 the diagonals, 0 the spot itself).

#include <cstdint>

struct MapCharacter;
struct MapEvent;

// Bits of a passability word. In side mode (kQuarterMode clear) the four
// low bits block a side of the tile in both directions, all four the whole
// tile; in quarter mode they make a quarter of the tile solid.
inline constexpr std::int32_t kBlockBottom = 0x01;  // quarter mode: bottom-right
inline constexpr std::int32_t kBlockLeft = 0x02;    // quarter mode: bottom-left
inline constexpr std::int32_t kBlockRight = 0x04;   // quarter mode: top-right
inline constexpr std::int32_t kBlockTop = 0x08;     // quarter mode: top-left
inline constexpr std::int32_t kBlockAllSides = 0x0F;
inline constexpr std::int32_t kPositionPassesDown = 0x10;  // IsPositionPassable only
inline constexpr std::int32_t kQuarterMode = 0x20;
inline constexpr std::int32_t kBushTile = 0x40;
inline constexpr std::int32_t kCounterTile = 0x80;
inline constexpr std::int32_t kLayerPassesDown = 0x200;  // the next lower layer decides

// The passability word of a tile index in the current map; 0 for an index
// the table has no entry for.
std::int32_t PassabilityOf(std::int32_t tile);

// Whether `character`, standing at (x, y), may take one step of its step
// size in `direction` (0: whether it may land on the spot, as a jump does):
// the map edge, the tiles it leaves and enters, the map events and the hero.
bool CanMoveInDirection(const MapCharacter& character, std::int32_t x, std::int32_t y,
                        std::int32_t direction);

// The tile test of a character standing at (x, y) crossing its footprint's
// edge in `direction`; `mode` 1 for half-tile steps, 2 for whole-tile steps.
// `unused` is not read.
bool IsPassable(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t unused,
                std::int32_t mode);

// Whether one half tile of the current map is passable at all.
bool IsPositionPassable(std::int32_t x, std::int32_t y);

// 0 when another map event stands at (x, y) in a way that blocks
// `character`, else 1.
std::int32_t IsBlockedByOtherEvent(const MapCharacter& character, std::int32_t x, std::int32_t y);

// Whether another character may step onto `character`'s spot: never when it
// shows a graphic and does not pass through, else as the tiles there allow.
bool CanBeSteppedOn(const MapCharacter& character);

// Whether a counter tile lies at or beside (x, y), so that the hero's check
// reaches across it.
bool IsCounterTileAt(std::int32_t x, std::int32_t y);

// The touch extent of the event's active page on `axis` (0 x, 1 y); 0
// without a page or when the page's flag list has fewer than 3 entries.
std::uint8_t GetCharacterHitSize(const MapEvent& event, std::int32_t axis);
