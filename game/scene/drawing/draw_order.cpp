/*
 * Sorts the map's characters by their foot lines into three bands of rows and hands them out in
 * drawing order, mixed with the tile rows due between them. BuildDrawOrder fills the bands and
 * rewinds the list's cursor; NextDrawOrderItem then returns one code per call until kDrawOrderEnd.
 * Band 0 holds pass-through characters, band 1 the ordinary ones and the tile rows, band 2 those
 * above all. The list must come from ConstructDrawOrderList, which sets the row height the
 * divisions need.
 */
#include "game/scene/drawing/draw_order.h"

#include <algorithm>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// The stored rows the extended tile mode adds above the map.
constexpr std::int32_t kExtendedRowOffset = 30;

std::int32_t RowsPerTile(const DrawOrderList& list) { return std::max(1, g_TileSize / list.RowHeight); }

std::int32_t ScreenHeight() { return g_ScreenHeight / std::max(1, g_ScreenZoom); }

// Keeps the sign of a, so a row above the screen stays negative; a row count of 0 gives 0.
std::int32_t Mod(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : a % b; }

bool ExtendedTileMode() { return g_SystemState.tileSetValue == 1; }

// The last stored row the walk visits: the sort rows of the view and thirty
// tiles of characters below it, no further than the map's, moved down by the
// rows the extended mode stores above the map. Characters stored beyond it
// are not drawn, so the bands hold no rows past it.
std::int32_t LastWalkedRow(const DrawOrderList& list) {
  const std::int32_t tile = g_TileSize;
  const std::int32_t viewRows = (ScreenHeight() / tile + 30) * tile / list.RowHeight;
  return std::min(list.RowCount, viewRows) + list.RowOffset;
}

}  // namespace

DrawOrderList ConstructDrawOrderList() {
  DrawOrderList list;
  list.RowHeight = g_TileSize == 40 ? 10 : g_TileSize == 48 ? 12 : 8;
  return list;
}

std::int32_t CharacterBaseScreenY(const MapCharacter& character, bool wrap) {
  const std::int64_t d = static_cast<std::int64_t>(character.drawnY) - g_CurrentMap.scrollY;
  // Quarter pixels to pixels, rounded up on both sides of zero: 5 gives 2, -5 gives -1.
  std::int64_t y = d >= 0 ? (d + 3) / 4 : -((-d) / 4);
  y += g_TileSize;
  if (g_CurrentMap.loopY != 0) {
    const std::int64_t mapHeight = static_cast<std::int64_t>(GetMapHeight()) * g_TileSize;
    // Adds whole map heights at once: -700 on a 640-pixel map takes two and becomes 580.
    if (wrap && mapHeight > 0 && y < 0) y += (-y + mapHeight - 1) / mapHeight * mapHeight;
    if (y > mapHeight) y -= mapHeight;
    if (y <= 0) y += mapHeight;
  }
  // The shake is added after the wrap, so it cannot throw the character to the map's other end.
  return static_cast<std::int32_t>(y + character.shakeOffsetY);
}

// Finds the sort row within a tile at which a tile row is due, and the correction that makes vy +
// correction a multiple of the tile. For tile 32, vy 20 gives phase 0 and correction 12 (32), vy
// 28 gives phase 2 and 36 (64).
TileRowPhase TileRowPhaseOf(std::int32_t vy, std::int32_t tile, bool extended) {
  const bool small = tile == 16;
  if (vy >= 0) {
    const std::int32_t m = vy % tile;
    if (m > tile / 2) {
      if (small || m <= 3 * tile / 4) return {0, tile - m};
      return {2, 2 * tile - m};
    }
    if (m > 0) {
      if (small) return {extended && vy % 8 != 0 ? 0 : 1, tile - m};
      if (tile == 32) return {extended ? 2 : 1, tile - m};
      return {1, tile - m};
    }
    return small ? TileRowPhase{0, 0} : TileRowPhase{2, tile};
  }
  const std::int32_t m = (-vy) % tile;
  if (m >= tile / 2) return {1, m};
  if (small) return {0, m};
  return {m < 8 ? 2 : 3, m + tile};
}

void BuildDrawOrder(DrawOrderList& list) {
  list.band = 0;
  list.row = 0;
  list.position = 0;
  const std::int32_t tile = g_TileSize;
  const std::int32_t perTile = RowsPerTile(list);
  const std::int32_t mapHeight = GetMapHeight();
  std::int32_t visibleRows = ScreenHeight() / tile + 2;
  list.RowCount = mapHeight * perTile;
  // The offset follows the mode, so that switching the mode off puts the
  // rows back where the standard walk looks for them.
  list.RowOffset = 0;
  if (ExtendedTileMode()) {
    list.RowOffset = kExtendedRowOffset;
    const std::int32_t zoom = std::max(1, g_CurrentMap.zoom.zoom);
    visibleRows = ScreenHeight() * 100 / zoom / tile + 2;
  }
  // A map no taller than the screen gets two tiles of spare rows, so foot lines just past its
  // lower edge do not wrap to row 0.
  if (mapHeight <= ScreenHeight() / tile) list.RowCount += 2 * perTile;
  const std::size_t stored = static_cast<std::size_t>(std::max(0, LastWalkedRow(list) + 1));
  for (DrawOrderList::Band& band : list.bands) {
    for (std::vector<std::int32_t>& row : band.rows) row.clear();
    band.rows.resize(stored);
    band.counts.assign(stored, 0);
  }
  if (list.RowCount <= 0) return;
  const auto place = [&](std::int32_t band, std::int32_t sortRow, std::int32_t code,
                         const MapCharacter* visible) {
    if (sortRow + list.RowOffset < -1) return;
    // Tall characters are kept further below the view, by their cell height in tiles; the hero
    // passes null and skips this limit.
    if (visible != nullptr && sortRow > (visible->cellHeight / tile + visibleRows) * perTile) return;
    // One spare slot at the top lets row -1 land in slot 0.
    const std::int32_t k = sortRow + list.RowOffset + 1;
    if (k < 0 || static_cast<std::size_t>(k) >= stored) return;
    list.bands[band].rows[static_cast<std::size_t>(k)].push_back(code);
    ++list.bands[band].counts[static_cast<std::size_t>(k)];
  };
  const auto eventRow = [&](const MapCharacter& c) {
    return Mod(CharacterBaseScreenY(c, true) / list.RowHeight, list.RowCount);
  };
  const std::vector<MapEvent>& events = g_CurrentMap.mapEvents;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].passThrough != 0 && events[i].aboveAll == 0)
      place(0, eventRow(events[i]), static_cast<std::int32_t>(i), &events[i]);
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].passThrough == 0 && events[i].aboveAll == 0)
      place(1, eventRow(events[i]), static_cast<std::int32_t>(i), &events[i]);
  }
  std::int32_t partyBand = 1;
  if (g_Hero.passThrough != 0) partyBand = 0;
  if (g_Hero.aboveAll != 0) partyBand = 2;
  // Unlike events, the party is held to row 0 when above the screen, so it is not dropped there.
  const auto clampedRow = [&](const MapCharacter& c) {
    return Mod(std::max(0, CharacterBaseScreenY(c, true) / list.RowHeight), list.RowCount);
  };
  // Within a row the order of placing is the order of drawing: events first, then party members
  // from the last to the first, then the hero over them. Events above all are placed after even
  // him.
  for (std::int32_t slot = static_cast<std::int32_t>(g_Hero.partyMembers.size()) - 1; slot >= 0; --slot) {
    const MapCharacter& member = g_Hero.partyMembers[static_cast<std::size_t>(slot)];
    place(partyBand, clampedRow(member), kDrawOrderFirstPartyMember - slot, &member);
  }
  place(partyBand, clampedRow(g_Hero), kDrawOrderHero, nullptr);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].aboveAll != 0) place(2, eventRow(events[i]), static_cast<std::int32_t>(i), &events[i]);
  }
}

std::int32_t NextDrawOrderItem(DrawOrderList& list, std::int32_t vy) {
  const std::int32_t tile = g_TileSize;
  const std::int32_t perTile = RowsPerTile(list);
  const std::int32_t last = LastWalkedRow(list);
  const bool extended = ExtendedTileMode();
  for (;;) {
    if (list.row > last) {
      if (list.band >= 2) return kDrawOrderEnd;
      ++list.band;
      list.row = 0;
      list.position = 0;
      continue;
    }
    const DrawOrderList::Band& band = list.bands[list.band];
    const std::size_t row = static_cast<std::size_t>(list.row);
    if (row < band.counts.size() && list.position < band.counts[row]) {
      ++list.position;
      return band.rows[row][static_cast<std::size_t>(list.position - 1)];
    }
    ++list.row;
    list.position = 0;
    if (list.row > last) continue;
    // A tile row is returned on entering a sort row, before that row's characters, which the
    // following calls hand out.
    const TileRowPhase phase = TileRowPhaseOf(vy, tile, extended);
    if (list.band == 1 && list.row % perTile == phase.phase) {
      // For tile 32, vy 20 and offset 0, row 8 gives base - 2 - 1 + 2, one below the base.
      return kDrawOrderTileRowBase - (list.row - list.RowOffset) / perTile - (vy + phase.correction) / tile +
             2;
    }
  }
}
