// Mirrored draws: a stretched draw whose corners are given the wrong way
// round on the mirrored axes.

#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"

namespace RuZiv {

namespace {

// T is int or float: the integer forms use the graph's size, the float
// forms its float size.
template <typename T, typename At, typename Stretched>
int DrawTurned(T x, T y, T width, T height, int turnHorizontally, int turnVertically, At at, Stretched stretched) {
  if (turnHorizontally == 0 && turnVertically == 0) return at(x, y);
  const T left = turnHorizontally != 0 ? x + width : x;
  const T right = turnHorizontally != 0 ? x : x + width;
  const T top = turnVertically != 0 ? y + height : y;
  const T bottom = turnVertically != 0 ? y : y + height;
  return stretched(left, top, right, bottom);
}

}  // namespace

int Graphics_Graph_DrawTurned(int x, int y, ObjectHandle graph, int transparent, int turnHorizontally,
                              int turnVertically) {
  GraphDrawCall c;
  if (!GraphDraw_Find(graph, &c)) return -1;
  return DrawTurned(
      x, y, c.graph->width, c.graph->height, turnHorizontally, turnVertically,
      [&](int ax, int ay) { return Graphics_Graph_DrawAt(ax, ay, graph, transparent); },
      [&](int x1, int y1, int x2, int y2) { return Graphics_Graph_DrawStretched(x1, y1, x2, y2, graph, transparent); });
}

int Graphics_Graph_DrawTurnedF(float x, float y, ObjectHandle graph, int transparent, int turnHorizontally,
                               int turnVertically) {
  GraphDrawCall c;
  if (!GraphDraw_Find(graph, &c)) return -1;
  return DrawTurned(
      x, y, c.graph->widthF, c.graph->heightF, turnHorizontally, turnVertically,
      [&](float ax, float ay) { return Graphics_Graph_DrawAtF(ax, ay, graph, transparent); },
      [&](float x1, float y1, float x2, float y2) {
        return Graphics_Graph_DrawStretchedF(x1, y1, x2, y2, graph, transparent);
      });
}

}  // namespace RuZiv
