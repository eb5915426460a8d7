#pragma once
// What both hardware back ends' graph draws share before a tile quad
// reaches the device: its corners, the order they go out in as two
// triangles, where a graph lies against the draw area, and the clamping of
// corners into it.

#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

// One corner of a tile quad: where it is drawn, its texture coordinates,
// and where it lies in the drawn graph (which places the blend graph).
struct GraphQuadCorner {
  float x, y;
  float u, v;
  float graphX, graphY;
};

// Top-left, top-right, bottom-left, bottom-right, bottom-left, top-right.
inline constexpr int kGraphQuadOrder[6] = {0, 1, 2, 3, 2, 1};

enum class GraphPlacement { Inside, Outside, Across };

// Where a graph covering `left` to `right` and `top` to `bottom` (right and
// bottom exclusive) lies against the integer draw area.
GraphPlacement Graphics_GraphQuad_Place(int left, int top, int right, int bottom);

// The blend-graph coordinates of a corner whose blend tile has its
// top-left corner at (tileX, tileY) in the blend graph and a texture of
// width x height texels: measured from the drawn graph's corner, or from
// the screen while the draw state's blend position mode is 1.
void Graphics_GraphQuad_BlendCoordinates(const GraphQuadCorner& corner, float tileX, float tileY, float width,
                                         float height, float* u, float* v);

// The four corners of the graph's draw tile `index` as its record holds
// them.
void Graphics_GraphQuad_TileCorners(const GraphHandleData* graph, int index, GraphQuadCorner corners[4]);

// A quad whose top-left corner lies on a whole pixel line along an
// axis-parallel edge moves half a pixel back on that axis, so
// nearest-point sampling does not fall between texels.
void Graphics_GraphQuad_SnapToPixelLines(GraphQuadCorner corners[4]);

// Moves corners outside `area` (left, top, right, bottom) onto its edge,
// shifting their texture and graph coordinates along by the same distance
// at the draw's scale, so the part inside keeps its texels.
void Graphics_GraphQuad_ClampCorners(GraphQuadCorner corners[4], const float area[4], float scaleX,
                                     float scaleY, const GraphTextureTile* tile);

}  // namespace RuZiv
