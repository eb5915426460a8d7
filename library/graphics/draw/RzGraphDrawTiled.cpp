// The tiled fill: a rectangle covered by an odd number of rows of tiles of
// the graph, centred on the rectangle, scaled and turned about its centre,
// shifted by an offset, and cut to the rectangle.

#include <algorithm>
#include <cmath>

#include "library/core/log/RzLog.h"
#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"

namespace RuZiv {

namespace {

// A quarter turn as the float the step vectors are turned by.
constexpr double kQuarterTurn = 1.5707963705062866;
// Tiles far below a pixel (a scale near 0) would take billions of draws;
// such a fill is refused.
constexpr int kMostTilesPerAxis = 2047;

struct TileGrid {
  // Tiles per row and rows.
  int count;
  // The first tile's top-left corner, and the steps along a row and from
  // row to row.
  float startX;
  float startY;
  float rowStepX;
  float rowStepY;
  float columnStepX;
  float columnStepY;
  bool turned;
};

TileGrid LayOutTiles(const win32::RECT& rect, int offsetX, int offsetY, double scale, double angle, int width,
                     int height) {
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
  if (count > kMostTilesPerAxis) {
    grid.count = 0;
    return grid;
  }
  grid.count = static_cast<int>(count);
  if (grid.count % 2 == 0) ++grid.count;

  const double a = scale * (-(width * grid.count) / 2 - shiftX);
  const double b = scale * (-(height * grid.count) / 2 - shiftY);
  grid.startX = static_cast<float>(rect.left + rectWidth / 2.0 + a * cosine - b * sine);
  grid.startY = static_cast<float>(rect.top + rectHeight / 2.0 + a * sine + b * cosine);
  return grid;
}

// Calls tile(corners) for every tile: top-left, top-right, bottom-left,
// bottom-right as x and y pairs.
template <typename Tile>
void ForEachTile(const TileGrid& grid, Tile tile) {
  float rowX = grid.startX;
  float rowY = grid.startY;
  for (int row = 0; row < grid.count; ++row) {
    float x = rowX;
    float y = rowY;
    for (int column = 0; column < grid.count; ++column) {
      const float corners[8] = {x,
                                y,
                                x + grid.rowStepX,
                                y + grid.rowStepY,
                                x + grid.columnStepX,
                                y + grid.columnStepY,
                                x + grid.rowStepX + grid.columnStepX,
                                y + grid.rowStepY + grid.columnStepY};
      tile(corners);
      x += grid.rowStepX;
      y += grid.rowStepY;
    }
    rowX += grid.columnStepX;
    rowY += grid.columnStepY;
  }
}

int DrawTilesHardware(const TileGrid& grid, const GraphDrawCall& c, int transparent) {
  Graphics_Hardware_Begin2D();
  ForEachTile(grid, [&](const float* p) {
    Graphics_Hardware_DrawGraphQuad(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], c.graph, c.blendGraph,
                                    transparent, 1);
  });
  return 0;
}

int DrawTilesSoftware(const TileGrid& grid, const GraphDrawCall& c, int transparent) {
  ForEachTile(grid, [&](const float* p) {
    if (!grid.turned) {
      Graphics_Soft_DrawGraphStretched(TruncFloatToInt(p[0]), TruncFloatToInt(p[1]),
                                       TruncFloatToInt(p[0] + grid.rowStepX),
                                       TruncFloatToInt(p[1] + grid.columnStepY), c.graph, transparent);
      return;
    }
    Graphics_Soft_DrawGraphQuadF(p, c.graph, transparent);
  });
  return 0;
}

}  // namespace

int Graphics_Graph_DrawTiled(int x1, int y1, int x2, int y2, int offsetX, int offsetY, double scale, double angle,
                             ObjectHandle graph, int transparent) {
  GraphicsState& g = g_GraphicsState;
  Graphics_WaitWhileInactive();
  GraphDrawCall c;
  if (!GraphDraw_Find(graph, &c)) return -1;
  if (x1 == x2 || y1 == y2) return 0;
  if (g.blendGraph > 0) {
    c.blendGraph = Graphics_Graph_Lookup(g.blendGraph);
    // The software path would read the weights of a deleted blend graph.
    if (c.blendGraph == nullptr && !Graphics_DrawsOnHardware()) return -1;
  }
  if (c.width <= 0 || c.height <= 0) return -1;

  const win32::RECT rect = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const TileGrid grid = LayOutTiles(rect, offsetX, offsetY, scale, angle, c.width, c.height);
  if (grid.count == 0) {
    Log_Printf(u"Graphics_Graph_DrawTiled: the tiles are too small to draw");
    return -1;
  }
  return GraphDraw_Run(c, [&] { return rect; }, true, [&] {
    // The tiles are cut to the rectangle inside the caller's draw area,
    // never beyond it.
    const win32::RECT kept = g.drawArea;
    win32::RECT tileArea = rect;
    Rect_ClipToRect(&tileArea, &kept);
    Graphics_DrawArea_Apply(tileArea.left, tileArea.top, tileArea.right, tileArea.bottom);
    const int result = c.hardware ? DrawTilesHardware(grid, c, transparent) : DrawTilesSoftware(grid, c, transparent);
    Graphics_DrawArea_Apply(kept.left, kept.top, kept.right, kept.bottom);
    if (c.hardware) Graphics_Hardware_Begin2D();
    return result;
  });
}

}  // namespace RuZiv
