#pragma once
// The depth order of a map frame: characters sorted into sort rows by the
// screen y of their base, in three bands (pass-through characters first,
// then the others, then those drawn above all), with the rows of tiles
// that stand above characters emitted between the character rows, so that
// a character is covered by the upper tiles of its own row and covers
// those of the rows above it.

#include <cstdint>
#include <vector>

#include "game/scene/map_character.h"

// Item codes of NextDrawOrderItem.
inline constexpr std::int32_t kDrawOrderEnd = -1;
inline constexpr std::int32_t kDrawOrderHero = -10;
inline constexpr std::int32_t kDrawOrderFirstPartyMember = -11;  // -11 - slot
inline constexpr std::int32_t kDrawOrderTileRowBase = -1000;     // -1000 - map row
inline constexpr std::int32_t kDrawOrderLastOther = -20;         // -20 and below: tile rows

struct DrawOrderList {
  // Indexed by stored row (sort row + RowOffset + 1), as far as the walk
  // goes: a tall map's rows below the view are never stored.
  struct Band {
    std::vector<std::vector<std::int32_t>> rows;
    std::vector<std::int32_t> counts;
  };
  Band bands[3];
  // The map's sort rows (plus two tiles' worth on a map shorter than the
  // screen); sort rows wrap round it.
  std::int32_t RowCount = 0;
  // Pixels per sort row: 8, 10 for tile size 40, 12 for 48.
  std::int32_t RowHeight = 8;
  // Stored rows above the map's first: 30 in the extended tile mode, where
  // characters above the view stay in the order; else 0.
  std::int32_t RowOffset = 0;
  std::int32_t band = 0;
  std::int32_t row = 0;
  std::int32_t position = 0;
};

DrawOrderList ConstructDrawOrderList();
// Fills the bands for this frame from the current map's events and the hero
// and party.
void BuildDrawOrder(DrawOrderList& list);
// The next item; kDrawOrderEnd after the last. `viewOriginY` in pixels.
std::int32_t NextDrawOrderItem(DrawOrderList& list, std::int32_t viewOriginY);
// The screen y in pixels of the bottom of the character's tile, with its
// vertical shake.
std::int32_t CharacterBaseScreenY(const MapCharacter& character, bool wrap);
// The tile-row phase and correction of the view origin's sub-tile position.
struct TileRowPhase {
  std::int32_t phase;
  std::int32_t correction;
};
TileRowPhase TileRowPhaseOf(std::int32_t viewOriginY, std::int32_t tileSize, bool extended);
