// The extended tile mode's drawing: every chip names an image of the
// extended table, possibly animated and drawn with an offset, over an area
// that follows the map zoom; empty columns are jumped over through the skip
// table.

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/pictures/picture_screen_reach.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace {

// The marks cover screen rows -20 to 179 and columns -15 to 184: a strong
// zoom-out that would reach beyond them draws the part they cover.
constexpr std::int32_t kFirstMarkRow = -20;
constexpr std::int32_t kFirstMarkColumn = -15;
constexpr std::int32_t kMostAreaCells = 149;
// The extended tile index of base chip n is n + this.
constexpr std::int32_t kBaseChipIndexOffset = 17;

struct Area {
  std::int32_t firstColumn;
  std::int32_t endColumn;
  std::int32_t firstRow;
  std::int32_t endRow;
};

std::int32_t Wrap(std::int32_t value, std::int32_t size) {
  return static_cast<std::int32_t>(((static_cast<std::int64_t>(value) + 100LL * size) % size + size) % size);
}

// The cells the map zoom brings into the game screen. The screen, the zoom
// centre and the tiles are all in game pixels: the magnification of small
// screens plays no part until the cells are drawn.
Area VisibleArea(std::int32_t zoom, std::int32_t screenZoom) {
  const CurrentMap& map = g_CurrentMap;
  const std::int64_t tile = g_TileSize;
  const std::int64_t width = g_ScreenWidth / screenZoom;
  const std::int64_t height = g_ScreenHeight / screenZoom;
  const std::int64_t zoomedTile = std::max<std::int64_t>(1, tile * zoom / 100);
  const auto first = [&](std::int64_t centre, std::int64_t margin) {
    return (static_cast<std::int64_t>(zoom - 100) * centre / 100) / zoomedTile - margin;
  };
  const auto end = [&](std::int64_t size, std::int64_t centre, std::int64_t margin, std::int64_t firstCell) {
    return std::min(((size - centre) * 100 / zoom + centre) / tile + margin, firstCell + kMostAreaCells);
  };
  const std::int64_t firstColumn = first(map.zoom.centreX, 7);
  const std::int64_t firstRow = first(map.zoom.centreY, 15);
  // A zoom-out can put the first cell before the marks: the area then
  // starts at the marks' first cell and keeps its most cells from there.
  Area area{};
  area.firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(firstColumn, kFirstMarkColumn));
  area.firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(firstRow, kFirstMarkRow));
  area.endColumn = static_cast<std::int32_t>(std::min<std::int64_t>(
      end(width, map.zoom.centreX, 5, area.firstColumn), kFirstMarkColumn + kExtendedMarkSize));
  area.endRow = static_cast<std::int32_t>(std::min<std::int64_t>(
      end(height, map.zoom.centreY, 4, area.firstRow), kFirstMarkRow + kExtendedMarkSize));
  return area;
}

// A window-pixel coordinate as whole pixels toward zero, held within the
// 64-bit range (a strong zoom can carry a far offset beyond it).
std::int64_t WholePixels(float coordinate) {
  constexpr float kLimit = 0x1p62f;
  return static_cast<std::int64_t>(std::clamp(coordinate, -kLimit, kLimit));
}

std::size_t SkipIndex(std::int32_t rowOffset, std::int32_t columnOffset) {
  return static_cast<std::size_t>(rowOffset) * kExtendedMarkSize + static_cast<std::size_t>(columnOffset);
}

}  // namespace

void BuildTileSkipTable(TileSetGraphics& graphics, std::int32_t firstColumn, std::int32_t columnCount,
                        std::int32_t firstRow, std::int32_t rowCount) {
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t tile = g_TileSize;
  const std::int32_t originX = graphics.viewOriginX / tile;
  const std::int32_t originY = graphics.viewOriginY / tile;
  if (originX == graphics.skipOriginX && originY == graphics.skipOriginY && g_TileSkipTableStale == 0) return;
  graphics.skipOriginX = originX;
  graphics.skipOriginY = originY;
  g_TileSkipTableStale = 0;
  graphics.skipTable.assign(kExtendedMarkSize * kExtendedMarkSize, 0);
  const std::int32_t width = map.mapData.header.width;
  const std::int32_t height = map.mapData.header.height;
  if (width <= 0 || height <= 0) return;
  rowCount = std::min(rowCount, kExtendedMarkSize);
  columnCount = std::min(columnCount, kExtendedMarkSize);
  const std::int32_t startY = Wrap(originY + firstRow, height);
  const std::int32_t startX = Wrap(originX + firstColumn, width);
  for (std::int32_t row = 0; row < rowCount && startY + row < height; ++row) {
    std::int32_t previous = 0;
    for (std::int32_t column = 0; column < columnCount && startX + column < width; ++column) {
      bool holdsTile = false;
      for (const MapLayer& layer : map.mapData.layers) {
        if (layer.ChipOrEmpty(startX + column, startY + row) / kAutoTileChipBase != 1) holdsTile = true;
      }
      if (!holdsTile) continue;
      graphics.skipTable[SkipIndex(row, previous)] = column;
      previous = column;
    }
    graphics.skipTable[SkipIndex(row, previous)] = columnCount;
  }
}

void DrawExtendedTileLayers(TileSetGraphics& graphics, std::int32_t mode, std::int32_t mapRow) {
  CurrentMap& map = g_CurrentMap;
  const std::int32_t tile = g_TileSize;
  const std::int32_t width = map.mapData.header.width;
  const std::int32_t height = map.mapData.header.height;
  const std::int32_t zoom = map.zoom.zoom;
  const std::int32_t screenZoom = g_ScreenZoom > 0 ? g_ScreenZoom : 1;
  if (width <= 0 || height <= 0 || zoom <= 0) return;
  const Area area = VisibleArea(zoom, screenZoom);
  if (mode == 0) {
    graphics.viewOriginX -= map.shake.offsetX;
    graphics.viewOriginY -= map.shake.offsetY;
    graphics.extendedMarks.assign(kExtendedMarkSize * kExtendedMarkSize, -1);
    BuildTileSkipTable(graphics, area.firstColumn, area.endColumn - area.firstColumn, area.firstRow,
                       area.endRow - area.firstRow);
  }
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
  const std::int32_t vx = graphics.viewOriginX;
  const std::int32_t vy = graphics.viewOriginY;
  const bool scaled = screenZoom != 1 || zoom != 100;
  // A game-pixel coordinate magnified and moved by the map zoom about its
  // centre, in window pixels.
  const auto moved = [&](std::int64_t v, std::int32_t centre) {
    const auto window = static_cast<float>(v * screenZoom);
    return window + (window - static_cast<float>(std::int64_t{centre} * screenZoom)) * (zoom - 100) / 100.0f;
  };

  std::int32_t firstRow = area.firstRow;
  std::int32_t endRow = area.endRow;
  if (mode == 1) {
    firstRow = std::max(mapRow - vy / tile, area.firstRow);
    endRow = std::min(mapRow - vy / tile + 1, area.endRow);
  }
  for (std::int32_t r = firstRow; r < endRow; ++r) {
    const std::int32_t mapY = vy / tile + r;
    if (map.loopY == 0 && (mapY < 0 || mapY >= height)) continue;
    const std::int32_t rowOffset = r - area.firstRow;
    const std::int32_t y = r * tile - vy % tile;
    std::int32_t c = area.firstColumn;
    while (c < area.endColumn) {
      const std::int32_t x = c * tile - vx % tile;
      std::int32_t& mark = graphics.extendedMarks[static_cast<std::size_t>(
          (r - kFirstMarkRow) * kExtendedMarkSize + c - kFirstMarkColumn)];
      for (std::int32_t layer = mark + 1; layer <= 2; ++layer) {
        const std::int32_t chip =
            map.mapData.layers[layer].ChipOrEmpty(Wrap(vx / tile + c, width), Wrap(mapY, height));
        if (chip == kEmptyAutoTileChip || chip == kEmptyComposedAutoTileChip) continue;
        const std::int64_t t = chip >= kAutoTileChipBase
                                   ? chip / kAutoTileChipBase
                                   : static_cast<std::int64_t>(chip) + kBaseChipIndexOffset;
        // An entry the table lost since the images were loaded (a reset)
        // draws nothing until the next reload.
        if (t < 0 || t >= static_cast<std::int64_t>(graphics.extendedImages.size()) ||
            t >= static_cast<std::int64_t>(ExtendedTileCount()) || graphics.extendedImages[t] == -1)
          continue;
        if (TilePriority(graphics, t + 1) > mode) break;
        mark = layer;
        const ExtendedTile entry = ExtendedTileAt(static_cast<std::size_t>(t));
        const std::vector<std::int32_t>& cells = graphics.extendedCells[static_cast<std::size_t>(t)];
        // The image may hold fewer frames than the entry names (the cache
        // cuts no frame narrower than a pixel, and keeps the division of
        // the name's first load): the animation cycles through those held.
        const auto frames = std::min<std::int64_t>(entry.frameCount, static_cast<std::int64_t>(cells.size()));
        if (frames == 0) continue;
        const auto frame = static_cast<std::size_t>(map.frameCounter / entry.framesPerStep % frames);
        // An offset may reach the whole int range beyond the screen: the
        // frame's rectangle is worked out in 64 bits, and a frame wholly
        // off the draw area is not handed over.
        const auto [frameWidth, frameHeight] = graphics.extendedFrameSizes[static_cast<std::size_t>(t)];
        const std::int64_t left = std::int64_t{x} + entry.offsetX;
        const std::int64_t top = std::int64_t{y} + entry.offsetY;
        if (!scaled) {
          if (MissesDrawArea({{left, top}, {left + frameWidth, top + frameHeight}})) continue;
          RuZiv::Graphics_Graph_DrawAt(static_cast<int>(left), static_cast<int>(top), cells[frame], 1);
          continue;
        }
        // The frame, offset included, is laid out in game pixels as in the
        // unscaled path and then magnified as a whole.
        const std::array<float, 4> corners{moved(left, map.zoom.centreX), moved(top, map.zoom.centreY),
                                           moved(left + frameWidth, map.zoom.centreX),
                                           moved(top + frameHeight, map.zoom.centreY)};
        const std::array<std::int64_t, 4> whole{WholePixels(corners[0]), WholePixels(corners[1]),
                                                WholePixels(corners[2]), WholePixels(corners[3])};
        if (MissesDrawArea({{whole[0], whole[1]}, {whole[2], whole[3]}}, 1)) continue;
        // Corners within reach are handed over as they are, fraction and
        // all; a frame stretched beyond it is handed over cut, from the
        // whole pixels the stretch truncates them to.
        if (std::all_of(whole.begin(), whole.end(), InScreenReach)) {
          RuZiv::Graphics_Graph_DrawStretchedF(corners[0], corners[1], corners[2], corners[3], cells[frame], 1);
        } else {
          DrawStretchedWithinReach(whole[0], whole[1], whole[2], whole[3], cells[frame], 1);
        }
      }
      const std::int32_t offset = c - area.firstColumn;
      const std::int32_t next = rowOffset >= 0 && rowOffset < kExtendedMarkSize && offset < kExtendedMarkSize
                                    ? graphics.skipTable[SkipIndex(rowOffset, offset)]
                                    : 0;
      c = next > offset ? area.firstColumn + next : c + 1;
    }
  }
}
