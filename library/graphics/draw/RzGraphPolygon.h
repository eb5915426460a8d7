#pragma once
// Caller-made 2D vertices drawn on hardware as they are: a vertex list of
// Direct3D's primitive types, untextured or textured with one tile of a
// graph. The front end modulates the vertex colours by the draw state's
// tint and blend parameter; the back ends draw the vertices unchanged.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

// 28 bytes: screen position (pixel centres on whole numbers plus the back
// end's own offset), depth and rhw, colour 0xAARRGGBB, texture coordinates.
struct GraphPolygonVertex {
  float x, y, z, rhw;
  std::uint32_t colour;
  float u, v;
};
static_assert(sizeof(GraphPolygonVertex) == 28);

// Direct3D's primitive types.
inline constexpr int kPolygonPointList = 1;
inline constexpr int kPolygonLineList = 2;
inline constexpr int kPolygonLineStrip = 3;
inline constexpr int kPolygonTriangleList = 4;
inline constexpr int kPolygonTriangleStrip = 5;
inline constexpr int kPolygonTriangleFan = 6;

// The graph handle of an untextured draw.
inline constexpr ObjectHandle kPolygonNoGraph = -5;

// What the front end hands the back end.
struct IndexedPolygonDraw {
  const GraphPolygonVertex* vertices;
  int vertexCount;
  int primitiveType;
  // Null: no texture.
  GraphHandleData* graph;
  // Added to the back end's own draw flags.
  int flags;
};

// -1 for a graph that is not live; 0 without drawing when the graph is a
// software image, or for kPolygonNoGraph while no hardware back end runs;
// else the back end's result.
int Graphics_Graph_DrawPolygonIndexed(const GraphPolygonVertex* vertices, int vertexCount, int primitiveType,
                                      ObjectHandle graph, int flags);

}  // namespace RuZiv
