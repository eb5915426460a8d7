// Placing and clamping the tile quads of hardware graph draws.

#include "library/graphics/draw/RzGraphQuad.h"

#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

GraphPlacement Graphics_GraphQuad_Place(int left, int top, int right, int bottom) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom)
    return GraphPlacement::Inside;
  if (right <= area.left || bottom <= area.top || top >= area.bottom || left >= area.right)
    return GraphPlacement::Outside;
  return GraphPlacement::Across;
}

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
