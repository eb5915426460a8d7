// Drawing a sub-rectangle of a graph: at an integer position through a
// draw area cut to the sub-rectangle, at a float position through one
// textured quad (or a temporary derived graph), and stretched.

#include <utility>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/mask/RzMask.h"

namespace RuZiv {

namespace {

// The draw area's fields written directly, without a back-end call: the
// back ends clip each quad against the float copies, the rasteriser
// against its clip rectangle.
void WriteDrawArea(const win32::RECT& area, int empty) {
  GraphicsState& g = g_GraphicsState;
  g.drawArea = area;
  g.drawAreaEmpty = empty;
  g.drawAreaF[0] = static_cast<float>(area.left);
  g.drawAreaF[1] = static_cast<float>(area.top);
  g.drawAreaF[2] = static_cast<float>(area.right);
  g.drawAreaF[3] = static_cast<float>(area.bottom);
  if (!Graphics_DrawsOnHardware()) MemImgSetClipRect(&area);
}

// The draw area narrowed for one draw and put back on every way out.
class NarrowedDrawArea {
 public:
  explicit NarrowedDrawArea(win32::RECT rect)
      : kept_(g_GraphicsState.drawArea), keptF_{}, keptEmpty_(g_GraphicsState.drawAreaEmpty) {
    for (int i = 0; i < 4; ++i) keptF_[i] = g_GraphicsState.drawAreaF[i];
    Rect_ClipToRect(&rect, &kept_);
    WriteDrawArea(rect, rect.left == rect.right || rect.top == rect.bottom ? 1 : 0);
  }
  NarrowedDrawArea(const NarrowedDrawArea&) = delete;
  NarrowedDrawArea& operator=(const NarrowedDrawArea&) = delete;
  ~NarrowedDrawArea() {
    if (g_MaskState.active != 0) {
      Graphics_DrawArea_Apply(kept_.left, kept_.top, kept_.right, kept_.bottom);
      return;
    }
    WriteDrawArea(kept_, keptEmpty_);
    for (int i = 0; i < 4; ++i) g_GraphicsState.drawAreaF[i] = keptF_[i];
  }

 private:
  win32::RECT kept_;
  float keptF_[4];
  int keptEmpty_;
};

}  // namespace

int Graphics_Graph_DrawRect(int x, int y, int sx, int sy, int width, int height, ObjectHandle graph, int transparent,
                            int turnHorizontally, int turnVertically) {
  if (width <= 0 || height <= 0) return -1;
  const NarrowedDrawArea area({x, y, x + width, y + height});
  if (turnHorizontally == 0 && turnVertically == 0) return Graphics_Graph_DrawAt(x - sx, y - sy, graph, transparent);
  GraphDrawCall c;
  if (!GraphDraw_Find(graph, &c)) return -1;
  const int turnedX = turnHorizontally != 0 ? x + width + sx - c.width : x - sx;
  const int turnedY = turnVertically != 0 ? y + sy + height - c.height : y - sy;
  return Graphics_Graph_DrawTurned(turnedX, turnedY, graph, transparent, turnHorizontally != 0 ? 1 : 0,
                                   turnVertically != 0 ? 1 : 0);
}

namespace {

// A temporary graph of the sub-rectangle, deleted with this.
class DerivedGraph {
 public:
  DerivedGraph(int sx, int sy, int width, int height, ObjectHandle source)
      : handle_(Graphics_Graph_Derive(sx, sy, width, height, source)) {}
  DerivedGraph(const DerivedGraph&) = delete;
  DerivedGraph& operator=(const DerivedGraph&) = delete;
  ~DerivedGraph() {
    if (handle_ >= 0) Graphics_Graph_Delete(handle_);
  }
  ObjectHandle handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

}  // namespace

int Graphics_Graph_DrawRectF(float x, float y, int sx, int sy, int width, int height, ObjectHandle graph,
                             int transparent, int turnHorizontally, int turnVertically) {
  GraphDrawCall c;
  if (!GraphDraw_Find(graph, &c)) return -1;
  // A software graph has no texture to address: it is drawn through a
  // derived graph like a graph of several tiles.
  if (!c.hardware || c.graph->image.hardware.drawTileCount != 1) {
    const DerivedGraph part(sx, sy, width, height, graph);
    if (part.handle() < 0) return -1;
    if (turnHorizontally != 0 || turnVertically != 0) {
      Graphics_Graph_DrawTurnedF(x, y, part.handle(), transparent, turnHorizontally, turnVertically);
    } else {
      Graphics_Graph_DrawAtF(x, y, part.handle(), transparent);
    }
    return 0;
  }
  const GraphDrawTile& tile = Graph_DrawTiles(c.graph)[0];
  const float textureWidth = static_cast<float>(tile.tile->textureWidth);
  const float textureHeight = static_cast<float>(tile.tile->textureHeight);
  float left = x;
  float right = x + static_cast<float>(width);
  float top = y;
  float bottom = y + static_cast<float>(height);
  if (turnHorizontally != 0) std::swap(left, right);
  if (turnVertically != 0) std::swap(top, bottom);
  const float u0 = static_cast<float>(sx + tile.texX) / textureWidth;
  const float v0 = static_cast<float>(sy + tile.texY) / textureHeight;
  const float u1 = static_cast<float>(sx + tile.texX + width) / textureWidth;
  const float v1 = static_cast<float>(sy + tile.texY + height) / textureHeight;
  const GraphDrawVertex quad[4] = {{left, top, u0, v0}, {right, top, u1, v0}, {left, bottom, u0, v1},
                                   {right, bottom, u1, v1}};
  const GraphVertexList list = {1, quad, graph, transparent};
  Graphics_Graph_DrawVertexList(&list);
  return 0;
}

int Graphics_Graph_DrawRectStretchedF(float x1, float y1, float x2, float y2, int sx, int sy, int width, int height,
                                      ObjectHandle graph, int transparent) {
  if (width <= 0 || height <= 0) return -1;
  const DerivedGraph part(sx, sy, width, height, graph);
  if (part.handle() < 0) return -1;
  Graphics_Graph_DrawStretchedF(x1, y1, x2, y2, part.handle(), transparent);
  return 0;
}

}  // namespace RuZiv
