/*
 * Answers position questions from the global current map, reading its layers and tag table without
 * changing them. Tag lookups chain the others: GetTileTagAt asks GetTileAt for an index per layer
 * and hands it to TileTagOf, which turns the -1 of a failed lookup into tag 0. Size questions read
 * layer 0 alone.
 */
#include "game/scene/map_queries.h"

#include <algorithm>
#include <cstddef>

#include "game/scene/current_map.h"

namespace {

// Slots 0-15 of the tile index are the autotiles, base tiles follow.
constexpr std::int32_t kBaseTileOffset = 16;

std::int32_t WrappedInto(std::int32_t value, std::int32_t size) {
  // The first remainder can be negative, so size is added and the remainder taken again: -1 in 40
  // gives -1, 39, 39. The size must be above 0, which GetTileAt checks first.
  const std::int64_t wrapped = ((static_cast<std::int64_t>(value) % size) + size) % size;
  return static_cast<std::int32_t>(wrapped);
}

// x + 1 without overflow at the edge of the number range.
std::int32_t Next(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1U);
}

}  // namespace

std::int32_t GetMapWidth() { return g_CurrentMap.mapData.layers[0].width; }

std::int32_t GetMapHeight() { return g_CurrentMap.mapData.layers[0].height; }

std::int32_t GetTileAt(std::int32_t x, std::int32_t y, std::int32_t layer) {
  if (layer < 0 || layer >= kMapLayerCount) return -1;
  const std::int32_t halfWidth = 2 * GetMapWidth();
  const std::int32_t halfHeight = 2 * GetMapHeight();
  if (halfWidth <= 0 || halfHeight <= 0) return -1;
  const MapLayer& cells = g_CurrentMap.mapData.layers[static_cast<std::size_t>(layer)];
  const std::int32_t column = WrappedInto(x, halfWidth) / 2;
  const std::int32_t row = WrappedInto(y, halfHeight) / 2;
  // The wrap uses layer 0's size, so a smaller layer may not hold the cell.
  if (!cells.Contains(column, row)) return -1;
  const std::int32_t chip = cells.at(column, row);
  // Chip 5 gives 21; with kNoChip at 100,000, chip 300,000 gives 2.
  return chip < kNoChip ? chip + kBaseTileOffset : chip / kNoChip - 1;
}

std::uint8_t TileTagOf(std::int32_t tile) {
  const std::vector<std::uint8_t>& tags = g_CurrentMap.tileTags;
  if (tile < 0 || static_cast<std::size_t>(tile) >= tags.size()) return 0;
  return tags[static_cast<std::size_t>(tile)];
}

std::uint8_t GetTileTagAt(std::int32_t x, std::int32_t y) {
  if (g_CurrentMap.mapId == -1) return 0;
  for (std::int32_t layer = kMapLayerCount - 1; layer >= 0; --layer) {
    const std::uint8_t tag =
        std::max(TileTagOf(GetTileAt(x, Next(y), layer)), TileTagOf(GetTileAt(Next(x), Next(y), layer)));
    // The upper layer wins whatever the values: tag 1 on layer 2 hides tag 9 on layer 1.
    if (tag != 0) return tag;
  }
  return 0;
}

bool IsInsideMap(std::int32_t x, std::int32_t y) {
  const std::int64_t halfWidth = 2 * static_cast<std::int64_t>(GetMapWidth());
  const std::int64_t halfHeight = 2 * static_cast<std::int64_t>(GetMapHeight());
  // At 20 tiles wide the last x is 38, as the character also covers 39.
  if (g_CurrentMap.loopX == 0 && (x < 0 || x >= halfWidth - 1)) return false;
  if (g_CurrentMap.loopY == 0 && (y < 0 || y >= halfHeight)) return false;
  return true;
}
