// The front end's draw of caller-made 2D vertices: the graph's checks, the
// vertex colours weighed by the draw state's tint and blend parameter, the
// 2D switch and the draw bracket, then the back end.

#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw_Internal.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kNoTint = 0xFFFFFF;

std::uint32_t TintOf(const GraphicsState& g) {
  return static_cast<std::uint32_t>(g.tint[0]) | static_cast<std::uint32_t>(g.tint[1]) << 8 |
         static_cast<std::uint32_t>(g.tint[2]) << 16;
}

bool ColoursChange(const GraphicsState& g) {
  return TintOf(g) != kNoTint || (g.blendMode != kBlendNone && g.blendParam != 255);
}

std::uint32_t Weigh(std::uint32_t byte, int factor) {
  return static_cast<std::uint32_t>(g_MemImgDrawState.productTable[byte & 0xFF][factor]);
}

// Blue, green and red of every vertex times the tint's, and alpha times
// the blend parameter (kept with no blend mode), each / 255 truncated.
const GraphPolygonVertex* Modulated(const GraphPolygonVertex* vertices, int count) {
  static std::vector<GraphPolygonVertex> buffer;
  const GraphicsState& g = g_GraphicsState;
  buffer.assign(vertices, vertices + count);
  for (GraphPolygonVertex& v : buffer) {
    const std::uint32_t c = v.colour;
    const std::uint32_t alpha = g.blendMode != kBlendNone ? Weigh(c >> 24, g.blendParam) : c >> 24;
    v.colour = alpha << 24 | Weigh(c >> 16, g.tint[2]) << 16 | Weigh(c >> 8, g.tint[1]) << 8 | Weigh(c, g.tint[0]);
  }
  return buffer.data();
}

}  // namespace

int Graphics_Graph_DrawPolygonIndexed(const GraphPolygonVertex* vertices, int vertexCount, int primitiveType,
                                      ObjectHandle graph, int flags) {
  Graphics_WaitWhileInactive();
  GraphDrawCall c;
  if (graph == kPolygonNoGraph) {
    if (!Graphics_DrawsOnHardware()) return 0;
    c.hardware = true;
  } else {
    if (!GraphDraw_Find(graph, &c)) return -1;
    const ObjectHandle movie = c.graph->original->movie;
    if (movie > 0) Movie_UpdateFrame(movie, 0);
    // The vertices are the device's: a memory image has none to take.
    if (!c.hardware) return 0;
  }
  if (vertices == nullptr || vertexCount <= 0) return 0;
  const GraphicsState& g = g_GraphicsState;
  const GraphPolygonVertex* drawn = ColoursChange(g) ? Modulated(vertices, vertexCount) : vertices;
  Graphics_Hardware_Begin2D();
  return GraphDraw_Run(c, [&] { return g.drawArea; }, false, [&] {
    const IndexedPolygonDraw draw{drawn, vertexCount, primitiveType, c.graph, flags};
    return Graphics_Hardware_DrawPolygonIndexed(&draw);
  });
}

}  // namespace RuZiv
