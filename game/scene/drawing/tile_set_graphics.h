#pragma once
// The images of the current tile set and what the tile drawing keeps
// between its three passes of a frame.
//
// Chips of the tile layers: below 100000 a base tile n (cell n + 1 of the
// base image; tile index n + 16 for its priority); from 100000 an autotile
// chip of slot s = chip / 100000 (1 the empty autotile, 2-16 the autotile
// images 1-15; tile index s - 1) whose part code's four decimal digits name
// the part of its top-left, top-right, bottom-left and bottom-right corner.
//
// A frame draws the tiles in three passes: mode 0 the lower tiles of every
// visible cell, mode 1 per map row the tiles drawn above the characters
// standing behind that row, mode 2 all the rest. Each cell's layer mark
// remembers the highest layer drawn so far this frame, so every layer of
// every cell is drawn exactly once.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

inline constexpr std::int32_t kAutoTileImageCount = 15;
inline constexpr std::int32_t kAutoTileChipBase = 100000;
// The two empty chips of the extended mode.
inline constexpr std::int32_t kEmptyAutoTileChip = 100000;
inline constexpr std::int32_t kEmptyComposedAutoTileChip = 104444;
// The layer marks of the standard and the extended mode, square.
inline constexpr std::int32_t kStandardMarkSize = 100;
inline constexpr std::int32_t kExtendedMarkSize = 200;

// One entry of the extended tile mode's table, which the system command
// fills in the system state; indexed by extended tile index.
struct ExtendedTile {
  const std::string* fileName = nullptr;
  std::int32_t frameCount = 1;  // horizontal divisions
  std::int32_t framesPerStep = 1;
  std::int32_t offsetX = 0;  // pixels
  std::int32_t offsetY = 0;
};
// The entries of the table; ExtendedTileAt takes t below it.
std::size_t ExtendedTileCount();
ExtendedTile ExtendedTileAt(std::size_t t);

struct TileSetGraphics {
  std::string baseImageName;
  std::array<std::string, kAutoTileImageCount> autoTileNames;
  std::int32_t baseSlot = -1;
  std::array<std::int32_t, kAutoTileImageCount> autoTileSlots{};
  // Frames side by side: image width / tile size.
  std::array<std::int32_t, kAutoTileImageCount> autoTileFrames{};
  std::array<std::uint8_t, kAutoTileImageCount> autoTileLoaded{};
  // Per tile index: 2 above everything, 1 above the characters behind its
  // row, 0 below the characters.
  std::vector<std::int8_t> priority;
  // Map frame counter / 20 at the last drawing call.
  std::int32_t animationFrame = 0;
  // [screen row + 2][screen column + 1]: highest layer drawn this frame.
  std::vector<std::int32_t> marks;
  // [screen row + 20][screen column + 15] in the extended mode.
  std::vector<std::int32_t> extendedMarks;
  // Per area row and column offset: the next column offset holding a tile.
  std::vector<std::int32_t> skipTable;
  std::int32_t skipOriginX = -1;
  std::int32_t skipOriginY = -1;
  // The images were loaded for the extended mode: switching the mode loads
  // the other mode's images before the next drawing.
  bool extendedLoaded = false;
  // Per extended tile index: the whole image (-1 none), its frame cells and
  // the size of one frame in pixels.
  std::vector<std::int32_t> extendedImages;
  std::vector<std::vector<std::int32_t>> extendedCells;
  std::vector<std::array<std::int32_t, 2>> extendedFrameSizes;
  // The view origin in pixels, written by the frame before drawing.
  std::int32_t viewOriginX = 0;
  std::int32_t viewOriginY = 0;
  // Cells whose bad chip has been reported (layer, x, y, chip), so that a
  // damaged map reports each once and not every frame.
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>> reportedChips;
};

// A tile-set graphics of the current map with its images loaded.
TileSetGraphics MakeTileSetGraphics();
// Loads the images again and recomputes every tile's priority from the
// current map's passability table.
void RefreshTileSetGraphics(TileSetGraphics& graphics);
// The images of the current tile set through the graphics cache, or the
// extended table's images in the extended mode; wrong sizes are reported.
void LoadTileSetImages(TileSetGraphics& graphics);
// The priority of a tile index; 0 beyond the table.
std::int32_t TilePriority(const TileSetGraphics& graphics, std::int64_t tileIndex);

// mode 0: the lower tiles of the whole view (and resets the marks); mode 1:
// map row `mapRow` up to its tiles above everything; mode 2: the rest.
void DrawTileLayers(TileSetGraphics& graphics, std::int32_t mode, std::int32_t mapRow);
// The extended mode's drawing (DrawTileLayers calls it while it is on).
void DrawExtendedTileLayers(TileSetGraphics& graphics, std::int32_t mode, std::int32_t mapRow);
// The extended mode's chains of columns that hold a tile, for the area;
// rebuilt only when the view's tile origin moved or the tiles changed.
void BuildTileSkipTable(TileSetGraphics& graphics, std::int32_t firstColumn, std::int32_t columnCount,
                        std::int32_t firstRow, std::int32_t rowCount);
// Set by the tile-set change and tile overwrite commands.
extern std::uint8_t g_TileSkipTableStale;
