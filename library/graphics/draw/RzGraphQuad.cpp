// Placing and clamping the tile quads of hardware graph draws.

#include "library/graphics/draw/RzGraphQuad.h"

#include <cmath>

#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

// The far edges are exclusive, so a graph that only touches the area is Outside: with an area from
// 0 to 640, left = 640 or right = 0 covers none of its columns, while right = 640 is still Inside.
GraphPlacement Graphics_GraphQuad_Place(int left, int top, int right, int bottom) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom)
    return GraphPlacement::Inside;
  if (right <= area.left || bottom <= area.top || top >= area.bottom || left >= area.right)
    return GraphPlacement::Outside;
  return GraphPlacement::Across;
}

// The graph position starts equal to the drawn position and is kept apart from it, so that
// snapping x and y later leaves the place in the graph as it was. The index is not checked here.
void Graphics_GraphQuad_TileCorners(const GraphHandleData* graph, int index, GraphQuadCorner corners[4]) {
  const GraphDrawTile& tile = graph->image.hardware.drawTiles[index];
  for (int c = 0; c < 4; ++c) {
    const GraphDrawVertex& v = tile.vertices[c];
    corners[c] = GraphQuadCorner{v.x, v.y, v.u, v.v, v.x, v.y};
  }
}

namespace {

// Allows for rounding on both sides of a whole number: 2.9995 leaves 0.9995 and 3.0004 leaves
// 0.0004, and both count as whole.
bool Whole(float value) {
  const float f = std::fabs(value - std::trunc(value));
  return f < 0.001f || f > 0.999f;
}

}  // namespace

// An edge along an axis is looked for from the top-left to both neighbours, so quads turned by a
// quarter count too. All four corners move together, which keeps the size: left 10 and right 42
// become 9.5 and 41.5.
void Graphics_GraphQuad_SnapToPixelLines(GraphQuadCorner c[4]) {
  const GraphQuadCorner tl = c[0];
  if ((std::fabs(tl.x - c[2].x) < 0.01f || std::fabs(tl.x - c[1].x) < 0.01f) && Whole(tl.x))
    for (int i = 0; i < 4; ++i) c[i].x -= 0.5f;
  if ((std::fabs(tl.y - c[2].y) < 0.01f || std::fabs(tl.y - c[1].y) < 0.01f) && Whole(tl.y))
    for (int i = 0; i < 4; ++i) c[i].y -= 0.5f;
}

// The offset is subtracted in screen mode and added otherwise. With an offset of 100, a width of
// 256 and tileX 0, a corner at screen x 164 gives u = 0.25 in mode 1, while graphX 64 gives 164 /
// 256 = 0.640625 in the other.
void Graphics_GraphQuad_BlendCoordinates(const GraphQuadCorner& corner, float tileX, float tileY, float width,
                                         float height, float* u, float* v) {
  const GraphicsState& g = g_GraphicsState;
  const float x = static_cast<float>(g.blendGraphX);
  const float y = static_cast<float>(g.blendGraphY);
  if (g.blendGraphPositionMode == 1) {
    *u = (corner.x - tileX - x) / width;
    *v = (corner.y - tileY - y) / height;
    return;
  }
  *u = (corner.graphX - tileX + x) / width;
  *v = (corner.graphY - tileY + y) / height;
}

// Each axis is handled alone, x moving only u and y only v, so the quad must be upright and both
// scales nonzero. With the left edge at 0, x = -10, scale 2 and a 256-texel texture, dx is 10, u
// grows by 10 / 512 and graphX by 5.
void Graphics_GraphQuad_ClampCorners(GraphQuadCorner corners[4], const float area[4], float scaleX,
                                     float scaleY, const GraphTextureTile* tile) {
  const float textureWidth = static_cast<float>(tile->textureWidth);
  const float textureHeight = static_cast<float>(tile->textureHeight);
  for (int i = 0; i < 4; ++i) {
    GraphQuadCorner& c = corners[i];
    float dx = 0.0f;
    if (c.x < area[0])
      dx = area[0] - c.x;
    else if (c.x > area[2])
      dx = area[2] - c.x;
    c.x += dx;
    c.u += dx / (scaleX * textureWidth);
    c.graphX += dx / scaleX;
    float dy = 0.0f;
    if (c.y < area[1])
      dy = area[1] - c.y;
    else if (c.y > area[3])
      dy = area[3] - c.y;
    c.y += dy;
    c.v += dy / (scaleY * textureHeight);
    c.graphY += dy / scaleY;
  }
}

}  // namespace RuZiv
