// Graphs mapped onto four free corners. A shape that is a parallelogram
// within a pixel is one quad per tile; a more distorted one is an 8 x 8
// grid per tile, which bounds the error of the two triangles' affine map.

#include <cmath>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"

namespace RuZiv {

namespace {

// Vertices per side, which makes 7 cells; the divisions by 7 in FillGrid depend on this value.
constexpr int kGridSide = 8;
// One buffer reused by all grid draws. The direct draw copies it into the vertex buffer before
// returning, so the next tile may overwrite it.
Vertex2D g_GridBuffer[kGridSide * kGridSide];

// Arrays of four hold the corners row by row: top left, top right, bottom left, bottom right. They
// do not run around the outline.
struct Point {
  float x, y;
};

// Which diagonal splits the quad: the order that keeps both triangles
// facing the same way.
const int* TriangleOrder(const Point p[4]) {
  // Cross products at corner 0 and at corner 3; a positive one picks the plain order. The square
  // (0,0), (10,0), (0,10), (10,10) gives 100 at corner 0. Mirrored left to right, both give -100
  // and the swapped order is used. The second test decides when the triangle at corner 0 has
  // collapsed to zero area.
  const bool first = (p[2].y - p[0].y) * (p[1].x - p[0].x) - (p[1].y - p[0].y) * (p[2].x - p[0].x) > 0 ||
                     (p[1].y - p[3].y) * (p[2].x - p[3].x) - (p[2].y - p[3].y) * (p[1].x - p[3].x) > 0;
  return first ? kGraphQuadOrder : kGraphQuadOrderSwapped;
}

bool IsParallelogram(const Point p[4]) {
  // Opposite edges may differ by less than one pixel in x and in y. With corners (0,0), (100,0),
  // (0,50), (100.5,50) the difference is 0.5 and one quad will do; with 102 as the last x it is 2
  // and the grid is used.
  return std::fabs((p[1].x - p[0].x) - (p[3].x - p[2].x)) < 1 && std::fabs((p[1].y - p[0].y) - (p[3].y - p[2].y)) < 1 &&
         std::fabs((p[2].x - p[0].x) - (p[3].x - p[1].x)) < 1 && std::fabs((p[2].y - p[0].y) - (p[3].y - p[1].y)) < 1;
}

void FillGrid(const Point p[4], const GraphDrawTile* tile) {
  const GraphDrawVertex& tl = tile->vertices[0];
  const GraphDrawVertex& br = tile->vertices[3];
  // Moves an edge inward by a thousandth of a graph pixel, expressed in texture coordinates. Edges
  // lying on the border of the texture (0 or 1) stay put, since no neighbouring texels lie beyond
  // them. For a tile 256 wide with u from 0.25 to 0.75 the shift is 0.001 * 0.5 / 256, about
  // 0.000002.
  const float iu0 = tl.u >= 0.000001f ? 0.001f * (br.u - tl.u) / (br.x - tl.x) : 0.0f;
  const float iu1 = br.u <= 0.99999f ? -0.001f * (br.u - tl.u) / (br.x - tl.x) : 0.0f;
  const float iv0 = tl.v >= 0.000001f ? 0.001f * (br.v - tl.v) / (br.y - tl.y) : 0.0f;
  const float iv1 = br.v <= 0.99999f ? -0.001f * (br.v - tl.v) / (br.y - tl.y) : 0.0f;
  const float ua = tl.u + iu0;
  const float ub = br.u + iu1;
  const float va = tl.v + iv0;
  const float vb = br.v + iv1;
  const float z = g_GraphicsState.depth2D;
  const unsigned int colour = g_D3D11DrawBatch.drawColour;
  for (int r = 0; r < kGridSide; ++r) {
    // Row 0 falls on the top edge and row 7 exactly on the bottom edge. Points are taken on the
    // left and right sides first, then interpolated across, so the outline matches the four given
    // corners.
    const float t = static_cast<float>(r) / 7.0f;
    const Point left{p[0].x + (p[2].x - p[0].x) * t, p[0].y + (p[2].y - p[0].y) * t};
    const Point right{p[1].x + (p[3].x - p[1].x) * t, p[1].y + (p[3].y - p[1].y) * t};
    for (int c = 0; c < kGridSide; ++c) {
      const float s = static_cast<float>(c) / 7.0f;
      // Stored row after row, the order Graphics_D3D11_DrawGridDirect expects.
      g_GridBuffer[r * kGridSide + c] = Vertex2D{left.x + (right.x - left.x) * s, left.y + (right.y - left.y) * s, z,
                                                 1.0f, colour, ua + (ub - ua) * s, va + (vb - va) * t};
    }
  }
}

}  // namespace

void Graphics_D3D11_DrawGraphQuadSubdivided(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                            float y4, GraphDrawTile* tile, int simpleOnly) {
  const D3D11TextureData* objects = Graphics_D3D11_TileTextureData(tile->tile);
  d3d11::ID3D11Texture2D* texture = objects != nullptr ? objects->texture : nullptr;
  if (g_D3D11Draw2DSettings.drawTexture != texture)
    Graphics_D3D11_StateCache_SetDrawTexture(texture, objects != nullptr ? objects->resourceView : nullptr);
  // Needed before either path below, as the setup chooses the pixel shader and the batch's texture
  // mode for the new texture.
  if (g_D3D11Draw2DSettings.textureChanged != 0) Graphics_D3D11_Shader_Normal2DDraw_Setup();
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  // A nonzero simpleOnly keeps a distorted shape as a single quad.
  if (!IsParallelogram(p) && simpleOnly == 0) {
    FillGrid(p, tile);
    // Flushes the batch and draws at once, whereas the single quad below is added to the batch.
    // The grid takes 7 * 16 strip indices and 12 joins, 124 in all, so it goes out in one draw.
    Graphics_D3D11_DrawGridDirect(kGridSide, kGridSide, g_GridBuffer);
    return;
  }
  // Texture rectangle inset by 1/16 texel so the edges never sample the
  // texels beyond the tile's.
  const float iu = 0.0625f / static_cast<float>(tile->tile->textureWidth);
  const float iv = 0.0625f / static_cast<float>(tile->tile->textureHeight);
  // The right edge comes from vertex 1 and the bottom edge from vertex 2, following the row-by-row
  // corner order.
  const float uL = tile->vertices[0].u + iu;
  const float uR = tile->vertices[1].u - iu;
  const float vT = tile->vertices[0].v + iv;
  const float vB = tile->vertices[2].v - iv;
  GraphQuadCorner corners[4] = {{x1, y1, uL, vT, 0, 0}, {x2, y2, uR, vT, 0, 0}, {x3, y3, uL, vB, 0, 0},
                                {x4, y4, uR, vB, 0, 0}};
  // Null graphs are allowed because the writer touches them in its blend branch alone, which
  // requires a blend graph.
  Graphics_D3D11_GraphDraw_WriteQuad(nullptr, nullptr, 0, corners, TriangleOrder(p));
}

int Graphics_D3D11_DrawGraphQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 GraphHandleData* graph, GraphHandleData* blend, int transparent, int integerFlag) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (graph == nullptr) return -1;
  // An active blend graph goes to the integer form, which cuts fractions toward zero: 10.9 becomes
  // 10. That form calls back here only without an active blend graph and then passes null, so the
  // two cannot call each other endlessly.
  if (g_GraphicsState.blendGraph > 0 && blend != nullptr)
    return Graphics_D3D11_DrawGraphQuadInt(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                                           static_cast<int>(y2), static_cast<int>(x3), static_cast<int>(y3),
                                           static_cast<int>(x4), static_cast<int>(y4), graph, blend, transparent,
                                           integerFlag);
  if (Graphics_D3D11_GraphDraw_Begin(graph, nullptr, Graphics_D3D11_GraphDrawFlags(graph, transparent)) != 0) return -1;
  const int tiles = graph->image.hardware.drawTileCount;
  GraphDrawTile* drawTiles = graph->image.hardware.drawTiles;
  // A single tile takes the given corners directly, without mapping its vertices through the
  // graph's size.
  if (tiles == 1) {
    Graphics_D3D11_DrawGraphQuadSubdivided(x1, y1, x2, y2, x3, y3, x4, y4, &drawTiles[0], 0);
    return 0;
  }
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  for (int i = 0; i < tiles; ++i) {
    Point q[4];
    for (int k = 0; k < 4; ++k) {
      // The tile corner as a fraction of the graph, then mapped between the four target corners.
      // In a graph 512 wide, a tile starting at 256 gets s = 0.5 and begins halfway across. Tiles
      // that meet at a vertex compute the same point, so no gap opens between them.
      const float s = drawTiles[i].vertices[k].x / graph->widthF;
      const float t = drawTiles[i].vertices[k].y / graph->heightF;
      const Point left{p[0].x + (p[2].x - p[0].x) * t, p[0].y + (p[2].y - p[0].y) * t};
      const Point right{p[1].x + (p[3].x - p[1].x) * t, p[1].y + (p[3].y - p[1].y) * t};
      q[k] = Point{left.x + (right.x - left.x) * s, left.y + (right.y - left.y) * s};
    }
    // The parallelogram test is repeated per tile, so small tiles of a distorted graph may still
    // go out as single quads.
    Graphics_D3D11_DrawGraphQuadSubdivided(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y,
                                           &drawTiles[i], 0);
  }
  return 0;
}

int Graphics_D3D11_DrawGraphQuadInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                    GraphHandleData* graph, GraphHandleData* blend, int transparent,
                                    int integerFlag) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (graph == nullptr) return -1;
  // An upright rectangle needs no free mapping; corners 1 and 4 describe it fully. Mirrored
  // rectangles match as well, and the stretched draw handles their sign.
  if (x1 == x3 && x2 == x4 && y1 == y2 && y3 == y4)
    return Graphics_D3D11_DrawGraphStretched(x1, y1, x4, y4, static_cast<float>(x1), static_cast<float>(y1),
                                             static_cast<float>(x4), static_cast<float>(y4), graph, blend,
                                             transparent, 1);
  const Point p[4] = {{static_cast<float>(x1), static_cast<float>(y1)},
                      {static_cast<float>(x2), static_cast<float>(y2)},
                      {static_cast<float>(x3), static_cast<float>(y3)},
                      {static_cast<float>(x4), static_cast<float>(y4)}};
  if (blend == nullptr || g_GraphicsState.blendGraph <= 0)
    return Graphics_D3D11_DrawGraphQuad(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, graph,
                                        nullptr, transparent, integerFlag);
  const int flags = Graphics_D3D11_GraphDrawFlags(graph, transparent) | draw_flags::kIntegerCoordinates;
  if (Graphics_D3D11_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  const float w = graph->widthF;
  const float h = graph->heightF;
  const int tiles = graph->image.hardware.drawTileCount;
  for (int i = 0; i < tiles; ++i) {
    Graphics_D3D11_GraphDraw_BindTile(graph, blend, i);
    GraphQuadCorner c[4];
    Graphics_GraphQuad_TileCorners(graph, i, c);
    Point mapped[4];
    for (int k = 0; k < 4; ++k) {
      const float gx = c[k].graphX;
      const float gy = c[k].graphY;
      // The flag selects one of two affine maps: from corner 0 along its two edges, or from corner
      // 3 along the other two. They agree on the line between corners 1 and 2. For a 100 x 100
      // graph on (0,0), (200,0), (0,100), (220,120), the point (50,50) becomes (100,50) by either
      // map, so the halves meet without a seam.
      if (graph->image.hardware.drawTiles[i].cornerFlags[k] != 0) {
        mapped[k] = Point{p[0].x + gx * (p[1].x - p[0].x) / w + gy * (p[2].x - p[0].x) / h,
                          p[0].y + gx * (p[1].y - p[0].y) / w + gy * (p[2].y - p[0].y) / h};
      } else {
        // Distances are measured back from the far corner, hence the negative divisors. At gx = w
        // and gy = h both terms vanish and the result is corner 3 itself.
        mapped[k] = Point{p[3].x + (gx - w) * (p[2].x - p[3].x) / -w + (gy - h) * (p[1].x - p[3].x) / -h,
                          p[3].y + (gx - w) * (p[2].y - p[3].y) / -w + (gy - h) * (p[1].y - p[3].y) / -h};
      }
      // Only the position is replaced; texture and graph coordinates stay as
      // Graphics_GraphQuad_TileCorners set them, and the writer still needs them for blending.
      c[k].x = mapped[k].x;
      c[k].y = mapped[k].y;
    }
    // The same cross product as in TriangleOrder, taken at corner 0 of the mapped tile, so a
    // mirrored shape gets the swapped order.
    const bool first = (mapped[2].y - mapped[0].y) * (mapped[1].x - mapped[0].x) -
                           (mapped[1].y - mapped[0].y) * (mapped[2].x - mapped[0].x) >
                       0;
    Graphics_D3D11_GraphDraw_WriteQuad(graph, blend, i, c, first ? kGraphQuadOrder : kGraphQuadOrderSwapped);
  }
  return 0;
}

}  // namespace RuZiv
