// The tiled fill: a rectangle covered by an odd number of rows of tiles of
// the graph, centred on the rectangle, scaled and turned about its centre,
// shifted by an offset, and cut to the rectangle.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/draw/RzTileGrid.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"

namespace RuZiv {

namespace {

// Tiles far below a pixel (a scale near 0) would take billions of draws;
// such a fill is refused.
constexpr std::int64_t kMostTilesPerAxis = 2047;

// The tiles that may show in the drawn part of the rectangle, by row.
struct VisibleTiles {
  TileWindow window;
  TileSpan rows;

  // The widest row's tile count.
  std::int64_t WidestRow() const {
    std::int64_t widest = 0;
    for (std::int64_t row = rows.first; row < rows.last; ++row)
      widest = std::max(widest, TileGrid_Columns(window, row).Size());
    return widest;
  }
};

VisibleTiles FindVisibleTiles(const TileGrid& grid, const win32::RECT& area) {
  VisibleTiles visible{TileGrid_Window(grid, area), {}};
  if (grid.count > 0 && area.left < area.right && area.top < area.bottom)
    visible.rows = TileGrid_Rows(visible.window);
  return visible;
}

// Calls tile(corners) for every tile that may show: top-left, top-right,
// bottom-left, bottom-right as x and y pairs.
template <typename Tile>
void ForEachTile(const VisibleTiles& visible, Tile tile) {
  for (std::int64_t row = visible.rows.first; row < visible.rows.last; ++row) {
    const TileSpan columns = TileGrid_Columns(visible.window, row);
    for (std::int64_t column = columns.first; column < columns.last; ++column) {
      float corners[8];
      TileGrid_Corners(visible.window.grid, row, column, corners);
      tile(corners);
    }
  }
}

int DrawTilesHardware(const VisibleTiles& visible, const GraphDrawCall& c, int transparent) {
  Graphics_Hardware_Begin2D();
  ForEachTile(visible, [&](const float* p) {
    Graphics_Hardware_DrawGraphQuad(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], c.graph, c.blendGraph,
                                    transparent, 1);
  });
  return 0;
}

int DrawTilesSoftware(const VisibleTiles& visible, const GraphDrawCall& c, int transparent) {
  const TileGrid& grid = visible.window.grid;
  ForEachTile(visible, [&](const float* p) {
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

int Graphics_Graph_DrawTiled(int x1, int y1, int x2, int y2, int offsetX, int offsetY, double scale,
                             double angle, ObjectHandle graph, int transparent) {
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
  // The tiles are cut to the rectangle inside the caller's draw area, never
  // beyond it, and only those that reach into that part are laid out.
  const win32::RECT kept = g.drawArea;
  win32::RECT tileArea = rect;
  Rect_ClipToRect(&tileArea, &kept);
  const TileGrid grid = TileGrid_LayOut(rect, offsetX, offsetY, scale, angle, c.width, c.height);
  const VisibleTiles visible = FindVisibleTiles(grid, tileArea);
  if (grid.count == 0 || visible.rows.Size() > kMostTilesPerAxis || visible.WidestRow() > kMostTilesPerAxis) {
    Log_Printf(u"Graphics_Graph_DrawTiled: the tiles are too small to draw");
    return -1;
  }
  return GraphDraw_Run(
      c, [&] { return rect; }, true,
      [&] {
        Graphics_DrawArea_Apply(tileArea.left, tileArea.top, tileArea.right, tileArea.bottom);
        const int result = c.hardware ? DrawTilesHardware(visible, c, transparent)
                                      : DrawTilesSoftware(visible, c, transparent);
        Graphics_DrawArea_Apply(kept.left, kept.top, kept.right, kept.bottom);
        if (c.hardware) Graphics_Hardware_Begin2D();
        return result;
      });
}

}  // namespace RuZiv
