#include "library/graphics/draw/RzTileGrid.h"

#include <algorithm>
#include <cmath>

#include "library/core/numeric/RzMath.h"

namespace RuZiv {

namespace {

// A quarter turn as the float the step vectors are turned by.
constexpr double kQuarterTurn = 1.5707963705062866;
// Beyond this many tiles per axis a double no longer tells one tile's
// corner from the next.
constexpr double kMostGridTiles = 4.0e15;

// The span of whole tiles that overlap (low, high) in tile units, within
// the grid's `count` tiles; a tile that only touches an end is left out.
TileSpan SpanMeeting(double low, double high, std::int64_t count) {
  if (!(low <= high)) return {};
  const double first = std::max(std::floor(low), 0.0);
  const double last = std::min(std::ceil(high), static_cast<double>(count));
  if (first >= last) return {};
  return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
}

}  // namespace

TileGrid TileGrid_LayOut(const win32::RECT& rect, int offsetX, int offsetY, double scale, double angle,
                         int width, int height) {
  if (scale <= 0) scale = 0.0001;
  const int shiftX = offsetX % width;
  const int shiftY = offsetY % height;
  float sine = 0;
  float cosine = 0;
  float sineQuarter = 0;
  float cosineQuarter = 0;
  if (angle != 0) {
    Math_SinCosF(static_cast<float>(angle), &sine, &cosine);
    Math_SinCosF(static_cast<float>(angle + kQuarterTurn), &sineQuarter, &cosineQuarter);
  } else {
    // Unturned tiles step exactly along the axes: the float quarter turn's
    // cosine is not 0, and its drift would move whole rows of tiles a
    // pixel aside where their positions are truncated.
    cosine = 1;
    sineQuarter = 1;
  }
  TileGrid grid{};
  grid.turned = angle != 0;
  grid.rowStepX = static_cast<float>(scale * width * cosine);
  grid.rowStepY = static_cast<float>(scale * width * sine);
  grid.columnStepX = static_cast<float>(scale * height * cosineQuarter);
  grid.columnStepY = static_cast<float>(scale * height * sineQuarter);

  const double rectWidth = static_cast<double>(rect.right) - rect.left;
  const double rectHeight = static_cast<double>(rect.bottom) - rect.top;
  const float diagonal = Math_SqrtF(static_cast<float>(rectWidth * rectWidth + rectHeight * rectHeight));
  const double count = diagonal / (std::min(width, height) * scale) + 2.0;
  if (!(count < kMostGridTiles)) return grid;
  grid.count = static_cast<std::int64_t>(count);
  if (grid.count % 2 == 0) ++grid.count;

  const double a = scale * static_cast<double>(-(width * grid.count) / 2 - shiftX);
  const double b = scale * static_cast<double>(-(height * grid.count) / 2 - shiftY);
  grid.startX = rect.left + rectWidth / 2.0 + a * cosine - b * sine;
  grid.startY = rect.top + rectHeight / 2.0 + a * sine + b * cosine;
  return grid;
}

void TileGrid_Corners(const TileGrid& grid, std::int64_t row, std::int64_t column, float corners[8]) {
  const double x =
      grid.startX + static_cast<double>(column) * grid.rowStepX + static_cast<double>(row) * grid.columnStepX;
  const double y =
      grid.startY + static_cast<double>(column) * grid.rowStepY + static_cast<double>(row) * grid.columnStepY;
  const auto at = [&](double along, double across, float* corner) {
    corner[0] = static_cast<float>(x + along * grid.rowStepX + across * grid.columnStepX);
    corner[1] = static_cast<float>(y + along * grid.rowStepY + across * grid.columnStepY);
  };
  at(0, 0, corners);
  at(1, 0, corners + 2);
  at(0, 1, corners + 4);
  at(1, 1, corners + 6);
}

TileWindow TileGrid_Window(const TileGrid& grid, const win32::RECT& area) {
  TileWindow window{grid, {}};
  // Screen to tile units: solve P - start = column u + row v.
  const double ux = grid.rowStepX;
  const double uy = grid.rowStepY;
  const double vx = grid.columnStepX;
  const double vy = grid.columnStepY;
  const double determinant = ux * vy - uy * vx;
  const double xs[2] = {area.left - 1.0, area.right + 1.0};
  const double ys[2] = {area.top - 1.0, area.bottom + 1.0};
  // Around the area: top-left, top-right, bottom-right, bottom-left.
  const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const double dx = xs[order[i][0]] - grid.startX;
    const double dy = ys[order[i][1]] - grid.startY;
    window.corners[i][0] = determinant != 0 ? (dx * vy - dy * vx) / determinant : NAN;
    window.corners[i][1] = determinant != 0 ? (ux * dy - uy * dx) / determinant : NAN;
  }
  return window;
}

TileSpan TileGrid_Rows(const TileWindow& window) {
  double low = window.corners[0][1];
  double high = low;
  for (const auto& corner : window.corners) {
    low = std::min(low, corner[1]);
    high = std::max(high, corner[1]);
  }
  return SpanMeeting(low, high, window.grid.count);
}

TileSpan TileGrid_Columns(const TileWindow& window, std::int64_t row) {
  // The widened area, in tile units a parallelogram, cut to the band of
  // the row: its columns run between the band's corners on the
  // parallelogram's edges and the parallelogram's own corners inside it.
  const double top = static_cast<double>(row);
  const double bottom = top + 1.0;
  double low = INFINITY;
  double high = -INFINITY;
  const auto take = [&](double column) {
    low = std::min(low, column);
    high = std::max(high, column);
  };
  for (int i = 0; i < 4; ++i) {
    const double* p = window.corners[i];
    const double* q = window.corners[(i + 1) % 4];
    if (p[1] >= top && p[1] <= bottom) take(p[0]);
    for (const double band : {top, bottom}) {
      if (p[1] == q[1] || (p[1] - band) * (q[1] - band) > 0) continue;
      take(p[0] + (band - p[1]) / (q[1] - p[1]) * (q[0] - p[0]));
    }
  }
  return SpanMeeting(low, high, window.grid.count);
}

}  // namespace RuZiv
