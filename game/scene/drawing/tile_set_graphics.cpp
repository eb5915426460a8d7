/*
 * Fills the record that tile drawing works from: image slots and cells for the current tile set,
 * and a priority per tile index. MakeTileSetGraphics sizes the mark and skip tables once, then
 * runs the refresh, which loads images through the graphics cache and derives priorities from the
 * current map's passability table. The system state's tile set value chooses between the standard
 * images and the extended table, and only the chosen mode's fields are rewritten. An image of the
 * wrong size is reported but keeps its slot.
 */
#include "game/scene/drawing/tile_set_graphics.h"

#include <algorithm>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

// Passability bits that set a tile's priority.
constexpr std::int32_t kAboveEverythingBit = 0x10;
constexpr std::int32_t kAboveCharactersBit = 0x100;
constexpr std::int32_t kTileSetWidthInTiles = 8;
constexpr std::int32_t kAutoTileHeightInTiles = 5;

// A slot of -1, one beyond the cache or one without handles leaves 0 x 0, so a caller's size check
// fails instead of indexing outside the list.
void ImageSize(std::int32_t slot, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (slot >= 0 && static_cast<std::size_t>(slot) < g_GraphicHandles.size() &&
      !g_GraphicHandles[slot].empty())
    RuZiv::Graphics_Graph_QuerySize(g_GraphicHandles[slot][0], width, height);
}

void ReportCannotUse(const std::string& detail) {
  ReportError(LookupMessage("このままでは強制終了の可能性があります。"),
              LookupMessage("「タイルセット設定」で適切なタイル用ファイルを選択してください"), detail);
}

void LoadStandardImages(TileSetGraphics& graphics) {
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t tile = g_TileSize;
  graphics.baseImageName = map.baseTileImageName;
  graphics.autoTileNames = map.autoTileImageNames;
  graphics.baseSlot = -1;
  if (!graphics.baseImageName.empty() && LoadGraphic(graphics.baseImageName, tile, tile, kDivideBySizes)) {
    graphics.baseSlot = GraphicSlotOf(graphics.baseImageName);
    int width = 0;
    int height = 0;
    ImageSize(graphics.baseSlot, &width, &height);
    // The width must match exactly, 256 pixels for a tile size of 32; the height is not checked.
    if (width != tile * kTileSetWidthInTiles) {
      ReportCannotUse(FormatText(
          LookupMessage("基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
          tile * kTileSetWidthInTiles, width));
    }
  }
  for (std::int32_t i = 0; i < kAutoTileImageCount; ++i) {
    const std::string& name = graphics.autoTileNames[i];
    graphics.autoTileLoaded[i] = 0;
    graphics.autoTileSlots[i] = -1;
    graphics.autoTileFrames[i] = 0;
    // Autotiles are cut into half-tile cells, 16 x 16 for a tile size of 32, because each corner
    // of a chip picks its own part.
    if (name.empty() || !LoadGraphic(name, tile / 2, tile / 2, kDivideBySizes)) continue;
    graphics.autoTileLoaded[i] = 1;
    graphics.autoTileSlots[i] = GraphicSlotOf(name);
    int width = 0;
    int height = 0;
    ImageSize(graphics.autoTileSlots[i], &width, &height);
    // Whole frames only: 100 pixels at a tile size of 32 give 3, and an image narrower than a tile
    // gives 0 while still marked as loaded.
    graphics.autoTileFrames[i] = width / tile;
    if (width < tile || height < kAutoTileHeightInTiles * tile) {
      ReportCannotUse(FormatText(
          LookupMessage(
              "オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)"),
          name.c_str(), width, height, tile, kAutoTileHeightInTiles * tile));
    }
  }
}

void LoadExtendedImages(TileSetGraphics& graphics) {
  const std::size_t count = ExtendedTileCount();
  // All three lists get their full length first, so an entry skipped below still answers its index
  // with no image, no cells and a 0 x 0 frame.
  graphics.extendedImages.assign(count, -1);
  graphics.extendedCells.assign(count, {});
  graphics.extendedFrameSizes.assign(count, {0, 0});
  for (std::size_t t = 0; t < count; ++t) {
    const ExtendedTile entry = ExtendedTileAt(t);
    if (entry.fileName->empty() || !LoadGraphic(*entry.fileName, entry.frameCount, 1, kDivideByCounts))
      continue;
    const std::vector<std::int32_t>& list =
        g_GraphicHandles[static_cast<std::size_t>(GraphicSlotOf(*entry.fileName))];
    graphics.extendedImages[t] = list[0];
    // Handle 0 is the whole image and the cells start at 1, so cell n of this list is handle n +
    // 1.
    graphics.extendedCells[t].assign(list.begin() + 1, list.end());
    if (list.size() < 2) continue;
    int width = 0;
    int height = 0;
    RuZiv::Graphics_Graph_QuerySize(list[1], &width, &height);
    graphics.extendedFrameSizes[t] = {width, height};
  }
}

}  // namespace

TileSetGraphics MakeTileSetGraphics() {
  TileSetGraphics graphics;
  // The array starts out as zeros, and 0 is a valid slot; the extended mode never writes these, so
  // they must be set to none here.
  graphics.autoTileSlots.fill(-1);
  graphics.marks.assign(kStandardMarkSize * kStandardMarkSize, -1);
  graphics.extendedMarks.assign(kExtendedMarkSize * kExtendedMarkSize, -1);
  graphics.skipTable.assign(kExtendedMarkSize * kExtendedMarkSize, 0);
  RefreshTileSetGraphics(graphics);
  return graphics;
}

std::size_t ExtendedTileCount() {
  const SystemState& state = g_SystemState;
  std::size_t count = state.chipImageNames.size();
  // The shortest column decides: 10 names with columns of 10, 10, 8 and 10 entries give 8, so an
  // index below the count is valid in every list.
  for (const std::vector<std::int32_t>& column : state.chipLists) count = std::min(count, column.size());
  return count;
}

ExtendedTile ExtendedTileAt(std::size_t t) {
  const SystemState& state = g_SystemState;
  ExtendedTile entry;
  // Points into the system state, so the entry must not be kept across a change to the list of
  // names.
  entry.fileName = &state.chipImageNames[t];
  entry.offsetX = state.chipLists[kChipOffsetX][t];
  entry.offsetY = state.chipLists[kChipOffsetY][t];
  // At least 1, as the value becomes the number of horizontal divisions when the image is loaded.
  entry.frameCount = std::max(1, state.chipLists[kChipPatterns][t]);
  entry.framesPerStep = std::max(1, state.chipLists[kChipFramesPerPattern][t]);
  return entry;
}

void LoadTileSetImages(TileSetGraphics& graphics) {
  graphics.extendedLoaded = g_SystemState.tileSetValue == 1;
  if (graphics.extendedLoaded) {
    LoadExtendedImages(graphics);
  } else {
    LoadStandardImages(graphics);
  }
}

void RefreshTileSetGraphics(TileSetGraphics& graphics) {
  LoadTileSetImages(graphics);
  const std::vector<std::int32_t>& passability = g_CurrentMap.passability;
  // Starts from 0 each time, so a tile that lost its bits drops back below the characters.
  graphics.priority.assign(passability.size(), 0);
  for (std::size_t i = 0; i < passability.size(); ++i) {
    // Tested first, so a tile with both bits (0x110) gets 2, not 1.
    if ((passability[i] & kAboveEverythingBit) != 0) {
      graphics.priority[i] = 2;
    } else if ((passability[i] & kAboveCharactersBit) != 0) {
      graphics.priority[i] = 1;
    }
  }
}

std::int32_t TilePriority(const TileSetGraphics& graphics, std::int64_t tileIndex) {
  if (tileIndex < 0 || static_cast<std::uint64_t>(tileIndex) >= graphics.priority.size()) return 0;
  return graphics.priority[static_cast<std::size_t>(tileIndex)];
}
