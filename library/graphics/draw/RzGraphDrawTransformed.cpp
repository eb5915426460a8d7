// The general transformed draw: a graph placed by a reference point,
// scaled per axis and turned, drawn through the simplest form that does it.

#include <utility>

#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace RuZiv {

namespace {

struct Point {
  float x;
  float y;
};

int DrawScaledAndTurned(float x, float y, float cx, float cy, float scaleX, float scaleY, float angle, int width,
                        int height, int transparent, int turnVertically, int pixelCentre, ObjectHandle graph,
                        int turnHorizontally) {
  float sine = 0;
  float cosine = 0;
  Math_SinCosF(angle, &sine, &cosine);
  // The edges are offsets from the reference point, which stays fixed at (x, y) while the graph
  // scales and turns about it. With scaleX 2, cx 10 and width 40 they are -20 and 60.
  const float left = -scaleX * cx;
  const float right = scaleX * (static_cast<float>(width) - cx);
  const float top = -scaleY * cy;
  const float bottom = scaleY * (static_cast<float>(height) - cy);
  const auto turn = [&](float px, float py) {
    return Point{x + px * cosine - py * sine, y + px * sine + py * cosine};
  };
  Point topLeft = turn(left, top);
  Point topRight = turn(right, top);
  Point bottomLeft = turn(left, bottom);
  Point bottomRight = turn(right, bottom);
  // Swapping the finished corners mirrors the image along its own axes and leaves the outline
  // where it is, whatever the angle.
  if (turnHorizontally != 0) {
    std::swap(topLeft, topRight);
    std::swap(bottomLeft, bottomRight);
  }
  if (turnVertically != 0) {
    std::swap(topLeft, bottomLeft);
    std::swap(topRight, bottomRight);
  }
  // The half pixel comes off after the turn, so it is a shift along the screen's axes and not the
  // graph's.
  if (pixelCentre != 0 && Graphics_Caps_GetFlag() == 0) {
    for (Point* p : {&topLeft, &topRight, &bottomLeft, &bottomRight}) {
      p->x -= 0.5f;
      p->y -= 0.5f;
    }
  }
  // Graphics_Graph_DrawQuadF takes its corners round the outline, hence bottom-right before
  // bottom-left.
  return Graphics_Graph_DrawQuadF(topLeft.x, topLeft.y, topRight.x, topRight.y, bottomRight.x, bottomRight.y,
                                  bottomLeft.x, bottomLeft.y, graph, transparent, 1);
}

}  // namespace

// Angle 0 leads to a plain or a stretched draw, scale 1 with an angle to the rotated form, and
// only scaling and turning together need the quadrilateral. pixelCentre has an effect in that last
// case alone.
int Graphics_Graph_DrawTransformed(float x, float y, float cx, float cy, double scaleX, double scaleY, double angle,
                                   int transparent, int turnVertically, int pixelCentre, ObjectHandle graph,
                                   int turnHorizontally) {
  int width = 0;
  int height = 0;
  if (Graphics_Graph_QuerySize(graph, &width, &height) != 0) return -1;
  const float sx = static_cast<float>(scaleX);
  const float sy = static_cast<float>(scaleY);
  const bool unscaled = sx == 1.0f && sy == 1.0f;
  if (angle == 0) {
    if (unscaled) {
      return Graphics_Graph_DrawTurnedF(x - cx, y - cy, graph, transparent, turnHorizontally, turnVertically);
    }
    // With x 100, cx 10, scale 2 and width 40 the graph spans 80 to 160. Turning it swaps the two,
    // and the stretched draw receives them reversed.
    float left = x - sx * cx;
    float top = y - sy * cy;
    float right = left + sx * static_cast<float>(width);
    float bottom = top + sy * static_cast<float>(height);
    if (turnHorizontally != 0) std::swap(left, right);
    if (turnVertically != 0) std::swap(top, bottom);
    return Graphics_Graph_DrawStretchedF(left, top, right, bottom, graph, transparent);
  }
  const float angleF = static_cast<float>(angle);
  if (unscaled) {
    float sine = 0;
    float cosine = 0;
    Math_SinCosF(angleF, &sine, &cosine);
    // The rotated form is placed by the graph's centre, so the offset from the reference point to
    // the centre is turned too. For a 40 by 20 graph with its reference at (0, 10) the offset is
    // (20, 0), and a quarter turn puts the centre 20 below the reference.
    const float dx = static_cast<float>(width) / 2 - cx;
    const float dy = static_cast<float>(height) / 2 - cy;
    return Graphics_Graph_DrawRotated(x + dx * cosine - dy * sine, y + dy * cosine + dx * sine, 1.0, angle, graph,
                                      transparent, turnHorizontally, turnVertically);
  }
  return DrawScaledAndTurned(x, y, cx, cy, sx, sy, angleF, width, height, transparent, turnVertically, pixelCentre,
                             graph, turnHorizontally);
}

// A draw with no turn and no scale skips the general path and needs only the reference point
// subtracted. Results are dropped either way.
void Graphics_Graph_DrawFromParams(const GraphTransformedDraw* p) {
  if (p->angle != 0 || p->scaleX != 1 || p->scaleY != 1) {
    Graphics_Graph_DrawTransformed(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->cx),
                                   static_cast<float>(p->cy), p->scaleX, p->scaleY, p->angle, p->transparent,
                                   p->turnVertically, 1, p->graph, p->turnHorizontally);
    return;
  }
  Graphics_Graph_DrawTurned(p->x - p->cx, p->y - p->cy, p->graph, p->transparent, p->turnHorizontally,
                            p->turnVertically);
}

}  // namespace RuZiv
