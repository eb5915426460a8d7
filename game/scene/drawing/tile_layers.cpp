// The standard mode's drawing of the three tile layers.

#include <cstdint>
#include <cstdlib>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_screen_reach.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/scene/map/map_zoom.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace {

// One step lasts 20 counts of the map's frame counter, and each autotile image then takes the step
// modulo its own frame count: at counter 45 the step is 2, so a three-frame image shows frame 2
// and a two-frame one frame 0.
constexpr std::int32_t kFramesPerAnimationStep = 20;

// Cells drawn with the view's magnification: the screen zoom and the map
// zoom about its centre. The zoom and its centre take any int, so a cell's
// corners are worked out in 64 bits, and a cell they put wholly off the
// draw area is not handed over.
struct TilePlacement {
  std::int32_t screenZoom;
  std::int32_t zoom;
  std::int32_t centreX;
  std::int32_t centreY;
  bool Scaled() const { return screenZoom != 1 || zoom != 100; }
  std::int64_t Move(std::int32_t v, std::int32_t centre) const {
    return MovedByMapZoom(std::int64_t{v} * screenZoom, std::int64_t{centre} * screenZoom, zoom);
  }
  // Both corners go through Move rather than scaling the size, so the right edge of one cell and
  // the left edge of the next come from the same coordinate and rounding opens no seam between
  // them.
  void Draw(std::int32_t x, std::int32_t y, std::int32_t size, std::int32_t graph) const {
    if (!Scaled()) {
      RuZiv::Graphics_Graph_DrawAt(x, y, graph, 1);
      return;
    }
    DrawStretchedWithinReach(Move(x, centreX), Move(y, centreY), Move(x + size, centreX), Move(y + size, centreY),
                             graph, 1);
  }
};

// Cells needed to span the screen, with spare ones for an origin that lies inside a tile. For 240
// pixels, tile 16 gives 15 + 1, plus one because 240 + 32 - 256 is at least 1, so 17; tile 48
// gives 6.
std::int32_t VisibleCount(std::int32_t screenSize, std::int32_t tile) {
  std::int32_t count = screenSize / tile + 1;
  if (screenSize % tile > 0) ++count;
  if (screenSize + 32 - tile * count >= 1) ++count;
  return count;
}

// The second modulo keeps the result in 0 to size - 1 even for negative values: -3 on a width of
// 20 gives 17. The size must not be zero; DrawTileLayers returns early on an empty map.
std::int32_t Wrap(std::int32_t value, std::int32_t size) {
  return static_cast<std::int32_t>(((static_cast<std::int64_t>(value) + 100LL * size) % size + size) % size);
}

// The four half-tile cells of an autotile chip; a cell the image lacks is
// not drawn.
void DrawAutoTile(const TileSetGraphics& graphics, const TilePlacement& place, std::int32_t slot,
                  std::int32_t parts, std::int32_t x, std::int32_t y) {
  const std::int32_t image = slot - 2;
  const std::int32_t frames = graphics.autoTileFrames[image];
  const std::int32_t cacheSlot = graphics.autoTileSlots[image];
  if (frames < 1 || cacheSlot < 0) return;
  const std::vector<std::int32_t>& cells = g_GraphicHandles[static_cast<std::size_t>(cacheSlot)];
  const std::int32_t f = graphics.animationFrame % frames;
  const std::int32_t d1 = parts / 1000;
  const std::int32_t d2 = parts % 1000 / 100;
  const std::int32_t d3 = parts % 100 / 10;
  const std::int32_t d4 = parts % 10;
  const std::int32_t half = g_TileSize / 2;
  // Cells are numbered from 1 in rows of 2 * frames, and each pattern takes two such rows, upper
  // halves then lower. The decimal digits of parts pick the pattern of each corner: with 3 frames,
  // f = 1 and parts 1234, the cells are 15, 28, 45 and 58.
  const struct {
    std::int64_t cell;
    std::int32_t dx;
    std::int32_t dy;
  } corners[4] = {
      {2 * f + 1 + 4LL * frames * d1, 0, 0},
      {2 * f + 2 + 4LL * frames * d2, half, 0},
      {2 * f + 1 + 2LL * frames * (2 * d3 + 1), 0, half},
      {2 * f + 2 + 2LL * frames * (2 * d4 + 1), half, half},
  };
  for (const auto& corner : corners) {
    if (corner.cell >= static_cast<std::int64_t>(cells.size())) continue;
    place.Draw(x + corner.dx, y + corner.dy, half, cells[static_cast<std::size_t>(corner.cell)]);
  }
}

void ReportBadChip(TileSetGraphics& graphics, std::int32_t chip, std::int32_t layer, std::int32_t column,
                   std::int32_t row) {
  // The set remembers layer, position and chip, so a bad chip that is met again on later frames is
  // reported once.
  if (!graphics.reportedChips.emplace(layer, column, row, chip).second) return;
  ReportError(
      LookupMessage("【エラー】"),
      LookupMessage(
          "存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください"),
      FormatText(LookupMessage("　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"), chip, layer + 1, column,
                 row));
}

}  // namespace

// Nonzero makes BuildTileSkipTable rebuild even when the view is still on the same tile; the
// rebuild clears it.
std::uint8_t g_TileSkipTableStale = 0;

// A frame needs mode 0 first, then mode 1 for each map row between the characters, then mode 2.
// The marks carry each cell's last finished layer from pass to pass, so a later pass resumes where
// the earlier one stopped. mapRow counts only in mode 1.
void DrawTileLayers(TileSetGraphics& graphics, std::int32_t mode, std::int32_t mapRow) {
  const bool extended = g_SystemState.tileSetValue == 1;
  if (graphics.extendedLoaded != extended) RefreshTileSetGraphics(graphics);
  if (extended) {
    DrawExtendedTileLayers(graphics, mode, mapRow);
    return;
  }
  CurrentMap& map = g_CurrentMap;
  if (graphics.baseImageName != map.baseTileImageName) RefreshTileSetGraphics(graphics);
  if (graphics.baseSlot < 0) return;
  if (mode == 0) {
    // The shake is taken off the stored origin once per frame, so the later passes and the
    // character order see the same shifted view. A second mode 0 pass without a new
    // SetMapViewOrigin would subtract it again.
    graphics.viewOriginX -= map.shake.offsetX;
    graphics.viewOriginY -= map.shake.offsetY;
    graphics.marks.assign(kStandardMarkSize * kStandardMarkSize, -1);
  }
  graphics.animationFrame = map.frameCounter / kFramesPerAnimationStep;
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);

  const std::int32_t tile = g_TileSize;
  const std::int32_t width = map.mapData.header.width;
  const std::int32_t height = map.mapData.header.height;
  if (width <= 0 || height <= 0) return;
  const std::int32_t screenZoom = g_ScreenZoom > 0 ? g_ScreenZoom : 1;
  const std::int32_t rows = VisibleCount(g_ScreenHeight / screenZoom, tile);
  const std::int32_t columns = VisibleCount(g_ScreenWidth / screenZoom, tile);
  const std::int32_t vx = graphics.viewOriginX;
  const std::int32_t vy = graphics.viewOriginY;
  const TilePlacement place{screenZoom, map.zoom.zoom, map.zoom.centreX, map.zoom.centreY};
  const std::vector<std::int32_t>& baseCells = g_GraphicHandles[static_cast<std::size_t>(graphics.baseSlot)];

  // Row -1 is needed when the origin is negative, as division truncates toward zero: at vy = -5
  // and tile 16, row 0 starts at y = 5 and row -1 fills the strip above it.
  std::int32_t firstRow = -1;
  std::int32_t endRow = rows;
  if (mode == 1) {
    // Turns the map row into a screen row: with vy = 100 and tile 16, map row 8 is screen row 2,
    // drawn at y = 28.
    firstRow = mapRow - vy / tile;
    if (firstRow > rows) return;
    endRow = firstRow + 1;
  }
  for (std::int32_t r = firstRow; r < endRow; ++r) {
    // The marks cover rows -1 to 97 and columns -1 to 98.
    if (r < -1 || r + 2 >= kStandardMarkSize) continue;
    const std::int32_t mapY = vy / tile + r;
    if (map.loopY == 0 && (mapY < 0 || mapY >= height)) continue;
    const std::int32_t y = r * tile - vy % tile;
    for (std::int32_t c = -1; c < columns && c + 1 < kStandardMarkSize; ++c) {
      const std::int32_t mapX = vx / tile + c;
      if (map.loopX == 0 && (mapX < 0 || mapX >= width)) continue;
      const std::int32_t x = c * tile - vx % tile;
      std::int32_t& mark = graphics.marks[static_cast<std::size_t>((r + 2) * kStandardMarkSize + c + 1)];
      for (std::int32_t layer = mark + 1; layer <= 2; ++layer) {
        const std::int32_t chip =
            map.mapData.layers[layer].ChipOrEmpty(Wrap(mapX, width), Wrap(mapY, height));
        if (chip >= kAutoTileChipBase) {
          const std::int32_t slot = chip / kAutoTileChipBase;
          // Stopping, not skipping, keeps the stacking order: if layer 1 has to wait for a later
          // pass, layer 2 waits with it even when its own priority is 0, or it would end up
          // underneath.
          if (TilePriority(graphics, slot - 1) > mode) break;
          // Slots 2 to 16 map to images 0 to 14. A layer passed over here leaves the mark alone,
          // so a later pass may look at it again without drawing anything twice.
          if (slot > 16 || slot == 1 || graphics.autoTileLoaded[slot - 2] == 0) continue;
          mark = layer;
          DrawAutoTile(graphics, place, slot, chip % kAutoTileChipBase, x, y);
          continue;
        }
        if (chip < 0) {
          // A damaged map: the chip is reported and drawn as nothing; the
          // game goes on.
          ReportBadChip(graphics, chip, layer, mapX, mapY);
          mark = layer;
          continue;
        }
        // Base chip n is drawn from entry n + 1, so a chip past the end of the loaded image is
        // passed over.
        if (static_cast<std::size_t>(chip) + 1 >= baseCells.size()) continue;
        if (TilePriority(graphics, static_cast<std::int64_t>(chip) + 16) > mode) break;
        mark = layer;
        place.Draw(x, y, tile, baseCells[static_cast<std::size_t>(chip) + 1]);
      }
    }
  }
}
