// The direct forms: at a position (a base image too, through a graph made
// for the draw), stretched, rotated, onto four corners and through a
// vertex list. Each runs the shared checks, then hands the draw to the
// back end or the rasteriser by the graph's kind.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/core/numeric/RzMath.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

// The largest coordinate the rectangle of a free quadrilateral keeps.
constexpr int kQuadRectLimit = 268435455;

// Sorts the corners into a left, top, right, bottom box, since a stretched draw may name them in
// either order: x1 = 50 and x2 = 10 give left 10 and right 50. Only the box is sorted; the draw
// itself still receives the corners as the caller gave them.
win32::RECT Ordered(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int Trunc(float value) { return TruncFloatToInt(value); }

}  // namespace

// GraphDraw_Start must run first, as it fills the call with the graph, its size and its kind,
// which both lambdas read. Any start result other than Draw ends the call there, translated into a
// return value.
int Graphics_Graph_DrawAt(int x, int y, ObjectHandle graph, int transparent) {
  if (g_SystemWin.started == 0) return -1;
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  // The rectangle's right and bottom lie one past the last pixel: a 32 by 16 graph at (10, 20)
  // gives {10, 20, 42, 36}.
  return GraphDraw_Run(c, [&] { return win32::RECT{x, y, x + c.width, y + c.height}; }, true, [&] {
    if (c.hardware) {
      return Graphics_Hardware_DrawGraphAt(x, y, static_cast<float>(x), static_cast<float>(y), c.graph, c.blendGraph,
                                           transparent, 1);
    }
    return Graphics_Soft_DrawGraphAt(x, y, c.graph, transparent);
  });
}

// The hardware gets the fractional position as well as the truncated one, while the rasteriser
// gets whole pixels only. At x = 10.75 a software graph is therefore drawn at 10.
int Graphics_Graph_DrawAtF(float x, float y, ObjectHandle graph, int transparent) {
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  const int ix = Trunc(x);
  const int iy = Trunc(y);
  return GraphDraw_Run(c, [&] { return win32::RECT{ix, iy, ix + c.width, iy + c.height}; }, true, [&] {
    if (c.hardware) return Graphics_Hardware_DrawGraphAt(ix, iy, x, y, c.graph, c.blendGraph, transparent, 0);
    return Graphics_Soft_DrawGraphAt(ix, iy, c.graph, transparent);
  });
}

// The graph lives for this one draw, so every call pays for a creation and a deletion. It is drawn
// as transparent only if the image's format has an alpha mask. The result is 0 even when no graph
// could be made or the draw failed, so callers can't detect a failure from it.
int Graphics_BaseImage_DrawAt(int x, int y, const BaseImage* image) {
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(image, nullptr, 0, 0);
  if (graph < 0) return 0;
  Graphics_Graph_DrawAt(x, y, graph, image->format.alphaMask != 0 ? 1 : 0);
  Graphics_Graph_Delete(graph);
  return 0;
}

namespace {

// Shared by the integer and the float form. The integer corners serve the rectangle and the
// rasteriser, the float corners serve the hardware along with them, and integerPosition tells the
// back end which form was called. The two sets must describe the same corners.
int DrawStretched(int x1, int y1, int x2, int y2, const float corners[4], int integerPosition, ObjectHandle graph,
                  int transparent) {
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  return GraphDraw_Run(c, [&] { return Ordered(x1, y1, x2, y2); }, true, [&] {
    if (c.hardware) {
      return Graphics_Hardware_DrawGraphStretched(x1, y1, x2, y2, corners[0], corners[1], corners[2], corners[3],
                                                  c.graph, c.blendGraph, transparent, integerPosition);
    }
    return Graphics_Soft_DrawGraphStretched(x1, y1, x2, y2, c.graph, transparent);
  });
}

}  // namespace

int Graphics_Graph_DrawStretched(int x1, int y1, int x2, int y2, ObjectHandle graph, int transparent) {
  const float corners[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2)};
  return DrawStretched(x1, y1, x2, y2, corners, 1, graph, transparent);
}

int Graphics_Graph_DrawStretchedF(float x1, float y1, float x2, float y2, ObjectHandle graph, int transparent) {
  const float corners[4] = {x1, y1, x2, y2};
  // The exact corners travel in the array, so truncating here loses no precision on the hardware
  // path; the rasteriser sees only the truncated ones.
  return DrawStretched(Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2), corners, 0, graph, transparent);
}

namespace {

// The box the rotated graph may touch: its corners about the centre,
// turned and scaled, widened by 5 pixels on every side.
win32::RECT RotatedRect(int x, int y, int width, int height, double scale, double angle) {
  float sine = 0;
  float cosine = 0;
  Math_SinCosF(static_cast<float>(angle), &sine, &cosine);
  // The far corners are taken as size minus half rather than as half again, so an odd size keeps
  // its full extent: a width of 5 runs from -2 to 3, not from -2 to 2.
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  const int corners[4][2] = {{-halfWidth, -halfHeight},
                             {width - halfWidth, -halfHeight},
                             {-halfWidth, height - halfHeight},
                             {width - halfWidth, height - halfHeight}};
  // Starting from the infinities lets the first corner set all four sides, whatever its sign.
  double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& corner : corners) {
    const double cx = corner[0];
    const double cy = corner[1];
    // With y growing downwards a positive angle turns clockwise on screen: after a quarter turn at
    // scale 1 the offset (10, 0) becomes (0, 10), below the centre.
    const double px = (cx * cosine - cy * sine) * scale + x;
    const double py = (cy * cosine + cx * sine) * scale + y;
    box[0] = std::min(box[0], px);
    box[1] = std::min(box[1], py);
    box[2] = std::max(box[2], px);
    box[3] = std::max(box[3], py);
  }
  // A 100 by 50 graph, unturned at scale 1 about (200, 100), spans 150 to 250 and 75 to 125, and
  // is widened to {145, 70, 255, 130}. The box is built about the truncated centre, and the margin
  // also takes up the fraction of a pixel lost there.
  const double widened[4] = {box[0] - 5.0, box[1] - 5.0, box[2] + 5.0, box[3] + 5.0};
  std::int32_t out[4];
  Math_DoubleRectToInt(widened, out);
  return {out[0], out[1], out[2], out[3]};
}

}  // namespace

int Graphics_Graph_DrawRotated(float x, float y, double scale, double angle, ObjectHandle graph, int transparent,
                               int turnHorizontally, int turnVertically) {
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  const int ix = Trunc(x);
  const int iy = Trunc(y);
  return GraphDraw_Run(c, [&] { return RotatedRect(ix, iy, c.width, c.height, scale, angle); }, true, [&] {
    if (c.hardware) {
      return Graphics_Hardware_DrawGraphRotated(ix, iy, x, y, scale, angle, c.graph, c.blendGraph, transparent,
                                                turnHorizontally, turnVertically, 0);
    }
    return Graphics_Soft_DrawGraphRotated(x, y, scale, angle, c.graph, transparent, turnHorizontally,
                                          turnVertically);
  });
}

int Graphics_Graph_DrawCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               ObjectHandle graph, int transparent) {
  return Graphics_Graph_DrawQuadF(x1, y1, x2, y2, x3, y3, x4, y4, graph, transparent, 0);
}

// The caller's corners go round the outline: top-left, top-right, bottom-right, bottom-left. Both
// back ends want them row by row, so the third and fourth pairs change places in the array below.
// Passing them on unchanged would cross the quadrilateral over itself.
int Graphics_Graph_DrawQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                             ObjectHandle graph, int transparent, int backEndFlag) {
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  // Top-left, top-right, bottom-left, bottom-right: the image's own order.
  const float corners[8] = {x1, y1, x2, y2, x4, y4, x3, y3};
  // Corners may come in any arrangement once turned or mirrored, so the box is grown over all four
  // instead of being read from two opposite ones.
  const auto bounds = [&] {
    win32::RECT box = {Trunc(corners[0]), Trunc(corners[1]), Trunc(corners[0]), Trunc(corners[1])};
    for (int i = 2; i < 8; i += 2) {
      box.left = std::min(box.left, Trunc(corners[i]));
      box.right = std::max(box.right, Trunc(corners[i]));
      box.top = std::min(box.top, Trunc(corners[i + 1]));
      box.bottom = std::max(box.bottom, Trunc(corners[i + 1]));
    }
    // The limits act on one side each: left and top are capped from above, right and bottom are
    // raised to at least 0. A quadrilateral spanning x from -50 to -10 gives left -50 and right 0.
    return win32::RECT{std::min(box.left, kQuadRectLimit), std::min(box.top, kQuadRectLimit),
                       std::max(box.right, 0), std::max(box.bottom, 0)};
  };
  return GraphDraw_Run(c, bounds, false, [&] {
    if (c.hardware) {
      return Graphics_Hardware_DrawGraphQuad(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5],
                                             corners[6], corners[7], c.graph, c.blendGraph, transparent,
                                             backEndFlag);
    }
    return Graphics_Soft_DrawGraphQuadF(corners, c.graph, transparent);
  });
}

int Graphics_Graph_DrawVertexList(const GraphVertexList* list) {
  // The list is tested for null here because its graph handle is read before any shared check
  // runs.
  if (g_SystemWin.started == 0 || list == nullptr) return -1;
  GraphDrawCall c;
  const GraphDrawStart start = GraphDraw_Start(list->graph, &c);
  if (start != GraphDrawStart::Draw) return GraphDraw_StartResult(start);
  const auto bounds = [&] {
    // Each quad owns four vertices of its own, so the array must hold at least four times
    // quadCount entries.
    const int count = list->quadCount * 4;
    win32::RECT box = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
      const int x = Trunc(list->vertices[i].x);
      const int y = Trunc(list->vertices[i].y);
      // The first vertex replaces the zero box; otherwise a quad at 100 to 200 would give a box
      // reaching back to 0. With no quads the zeros stay, and the result is {-1, -1, 1, 1}.
      if (i == 0) box = {x, y, x, y};
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return win32::RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
  };
  return GraphDraw_Run(c, bounds, false, [&] {
    // A software graph passes the checks but draws nothing and still reports 0.
    // Graphics_Graph_DrawRectF keeps such graphs away from here by drawing them through a derived
    // graph.
    if (c.hardware) return Graphics_Hardware_DrawVertexList(list, c.graph, c.blendGraph);
    return 0;
  });
}

}  // namespace RuZiv
