#pragma once
// Where the tiles of a tiled fill lie: an odd number of rows of as many
// tiles, centred on the filled rectangle, scaled, turned about its centre
// and shifted by an offset; and which of them reach into the part of the
// rectangle that is drawn, so that a fill far larger than the screen lays
// out only the tiles that can show.

#include <cstdint>

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct TileGrid {
  // Tiles per row, and rows (0 when the tiles are too small to lay out).
  std::int64_t count = 0;
  // The first tile's top-left corner, kept in double: far from the screen
  // a float would move the tiles that do show.
  double startX = 0;
  double startY = 0;
  // The steps along a row and from row to row.
  float rowStepX = 0;
  float rowStepY = 0;
  float columnStepX = 0;
  float columnStepY = 0;
  bool turned = false;
};

// The grid over `rect` for a graph of width x height.
TileGrid TileGrid_LayOut(const win32::RECT& rect, int offsetX, int offsetY, double scale, double angle,
                         int width, int height);

// The corners of the tile in `row` and `column`: top-left, top-right,
// bottom-left, bottom-right as x and y pairs.
void TileGrid_Corners(const TileGrid& grid, std::int64_t row, std::int64_t column, float corners[8]);

// Tiles [first, last) of a row or the rows of the grid.
struct TileSpan {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t Size() const { return last > first ? last - first : 0; }
};

// The tiles that may cover a pixel of `area` (widened by a pixel, for the
// truncation of the corners): the rows, and in each row the columns. A
// tile whose quadrilateral does not overlap the widened area (touching its
// edge at most) is never among them.
struct TileWindow {
  TileGrid grid;
  double corners[4][2];  // the widened area in tile units, (column, row)
};
TileWindow TileGrid_Window(const TileGrid& grid, const win32::RECT& area);
TileSpan TileGrid_Rows(const TileWindow& window);
TileSpan TileGrid_Columns(const TileWindow& window, std::int64_t row);

}  // namespace RuZiv
