// Graphs mapped onto four free corners on Direct3D 9. A tile on a
// parallelogram is one quad; on any other shape an 8 x 8 grid of vertices
// hides the affine distortion of two triangles, drawn as indexed strips.
// While a blend-weight graph is set the corners are whole pixels and the
// graph is mapped as two affine triangles.

#include <cmath>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// Maps graph tiles onto quads by one of three routes. Near-parallelograms go into the 2D batch as
// six vertices, other shapes are built as a grid and sent straight to the device, and blended
// graphs are placed by two affine maps and written through the shared quad writer. Corners run
// top-left, top-right, bottom-left, bottom-right throughout, and the interpolation and index
// orders depend on that. Since the grid route bypasses the batch, it flushes pending draws first
// so that drawing order holds.
constexpr int kGridSide = 8;
// The 8 x 8 grid needs 124 indices: 7 row pairs of 16, and 2 for each of the 6 joins. Larger grids
// are split over several draws.
constexpr int kMaxIndices = 1000;
// This numbering is separate from the batch's `vertexKind`, where textured vertices are 1.
constexpr int kTexturedVertexType = 2;
// Texture coordinates of a single-quad tile move this many texels inward,
// so that linear filtering never reads past the tile.
constexpr float kTexelInset = 0.0625f;

struct Corner {
  float x, y;
};

// Shared by the tiles and overwritten by each grid; DrawIndexedPrimitiveUP is done with the memory
// when it returns, so the next tile can reuse it. Two grids must not be built at the same time.
D3D9Vertex2DTextured g_GridVertices[kGridSide * kGridSide];

Corner Lerp(Corner a, Corner b, float t) { return Corner{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Opposite edges must match as vectors to within one pixel on each axis. With corners (0,0),
// (100,0), (0,50), a fourth corner at (100.5,50) differs by 0.5 and passes, while (102,50) differs
// by 2 and gets the grid.
bool IsParallelogram(const Corner p[4]) {
  int points = 0;
  if (std::fabs((p[1].x - p[0].x) - (p[3].x - p[2].x)) < 1 && std::fabs((p[1].y - p[0].y) - (p[3].y - p[2].y)) < 1)
    ++points;
  if (std::fabs((p[2].x - p[0].x) - (p[3].x - p[1].x)) < 1 && std::fabs((p[2].y - p[0].y) - (p[3].y - p[1].y)) < 1)
    ++points;
  return points == 2;
}

// The start and end of a texture range moved inward by a thousandth of a
// texel per pixel of the tile, unless they lie on the texture's edge.
void Inset(float& start, float& end, float positionRange) {
  // A range from 0.25 to 0.5 over 256 pixels gives a step of about 0.00000098. A tile of zero
  // extent gets no step, which avoids a division by zero.
  const float step = positionRange != 0.0f ? (end - start) / positionRange * 0.001f : 0.0f;
  if (start >= 0.000001f) start += step;
  if (end <= 0.99999f) end -= step;
}

void DrawTileOnQuad(const Corner p[4], const GraphDrawTile* tile, int noSubdivision) {
  d3d9::IDirect3DTexture9* texture = Graphics_D3D9_TileTexture(tile);
  if (g_D3D9DrawSetting2D.drawTexture != texture) Graphics_D3D9_StateCache_SetDrawTexture(texture);
  Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1);
  // The kind is valid only after the setup above; with any other kind the tile is skipped, as both
  // routes below write plain textured vertices.
  if (g_D3D9VertexBatch.vertexKind != 1) return;
  const float z = g_GraphicsState.depth2D;
  const std::uint32_t colour = g_D3D9VertexBatch.drawColour;
  const GraphDrawVertex* c = tile->vertices;
  if (noSubdivision != 0 || IsParallelogram(p)) {
    unsigned char* out = Graphics_D3D9_VertexBatch_Reserve(0, d3d9::D3DPT_TRIANGLELIST, 6);
    if (out == nullptr) return;
    // For a texture 256 texels wide this is 0.0625 / 256, about 0.00024. Left corners add it and
    // right corners subtract it, and likewise from top to bottom.
    const float du = kTexelInset / static_cast<float>(tile->tile->textureWidth);
    const float dv = kTexelInset / static_cast<float>(tile->tile->textureHeight);
    const float u[4] = {c[0].u + du, c[1].u - du, c[2].u + du, c[3].u - du};
    const float v[4] = {c[0].v + dv, c[1].v + dv, c[2].v - dv, c[3].v - dv};
    auto* w = reinterpret_cast<D3D9Vertex2DTextured*>(out);
    for (int i = 0; i < 6; ++i) {
      const int k = kGraphQuadOrder[i];
      w[i] = D3D9Vertex2DTextured{p[k].x, p[k].y, z, 1.0f, colour, u[k], v[k]};
    }
    Graphics_D3D9_VertexBatch_Commit(6);
    return;
  }
  // Corners 0 and 3 are opposite, so they give the tile's whole texture range.
  float u0 = c[0].u, u1 = c[3].u, v0 = c[0].v, v1 = c[3].v;
  Inset(u0, u1, c[3].x - c[0].x);
  Inset(v0, v1, c[3].y - c[0].y);
  for (int r = 0; r < kGridSide; ++r) {
    // Dividing by 7 makes the last row and column land exactly on 1, so the grid ends on the
    // quad's far edges.
    const float t = static_cast<float>(r) / (kGridSide - 1);
    const Corner left = Lerp(p[0], p[2], t);
    const Corner right = Lerp(p[1], p[3], t);
    for (int k = 0; k < kGridSide; ++k) {
      const float s = static_cast<float>(k) / (kGridSide - 1);
      const Corner at = Lerp(left, right, s);
      g_GridVertices[r * kGridSide + k] =
          D3D9Vertex2DTextured{at.x, at.y, z, 1.0f, colour, u0 + (u1 - u0) * s, v0 + (v1 - v0) * t};
    }
  }
  Graphics_D3D9_DrawVertexGrid(kGridSide, g_GridVertices, kGridSide);
}

// Every tile of `graph` with its corners placed bilinearly inside the
// quad `p`.
void DrawTilesOnQuad(const GraphHandleData* graph, const Corner p[4]) {
  for (int t = 0; t < graph->image.hardware.drawTileCount; ++t) {
    const GraphDrawTile& tile = graph->image.hardware.drawTiles[t];
    Corner placed[4];
    for (int k = 0; k < 4; ++k) {
      // In a graph 512 wide, a tile corner at x = 256 gives 0.5, halfway between the quad's left
      // and right edges. Neighbouring tiles that share a graph corner get the same point, so they
      // meet.
      const float fx = tile.vertices[k].x / graph->widthF;
      const float fy = tile.vertices[k].y / graph->heightF;
      placed[k] = Lerp(Lerp(p[0], p[2], fy), Lerp(p[1], p[3], fy), fx);
    }
    // Each tile is tested on its own placed corners, so one graph can mix single quads and grids.
    DrawTileOnQuad(placed, &tile, 0);
  }
}

// A strip of `count` indices makes `count - 2` triangles, so at least 3 are needed. The vertex
// count covers the whole grid even when the indices reach only part of it, because they stay
// relative to its first vertex.
void DrawIndexed(int columns, int rows, const void* vertices, const std::uint16_t* indices, int count) {
  Graphics_D3D9_SetVertexFormatForDraw(kTexturedVertexType);
  GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
      d3d9::D3DPT_TRIANGLESTRIP, 0, static_cast<win32::UINT>(columns * rows), static_cast<win32::UINT>(count - 2),
      indices, d3d9::D3DFMT_INDEX16, vertices, sizeof(D3D9Vertex2DTextured));
  ++g_GraphicsState.frameDrawCalls;
}

}  // namespace

int Graphics_D3D9_DrawVertexGrid(int columns, const void* vertices, int rows) {
  if (g_D3D9Device == nullptr) return 0;
  if (columns < 2 || rows < 2) return -1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  std::uint16_t indices[kMaxIndices];
  int count = 0;
  // Runs on across rows: at the start of row `r` it is `r * columns`, the first vertex of the
  // upper row.
  int n = 0;
  for (int r = 0; r + 1 < rows; ++r) {
    // Room is kept for the row pair and one join index on either side. After a split the count is
    // 0, so the new strip starts without a join.
    if (count + 2 * columns + 2 > kMaxIndices) {
      DrawIndexed(columns, rows, vertices, indices, count);
      count = 0;
    } else if (count > 0) {
      // A degenerate join onto the next row pair.
      indices[count++] = static_cast<std::uint16_t>(columns + n);
    }
    for (int k = 0; k < columns; ++k, ++n) {
      indices[count++] = static_cast<std::uint16_t>(n + columns);
      indices[count++] = static_cast<std::uint16_t>(n);
    }
    if (r + 2 < rows) {
      // With 8 columns the first pair ends 15, 7; this repeats 7, and the next pair puts 16 before
      // its own 16, 8. The four triangles across the join have no area, and the two extra indices
      // keep the winding of the next row unchanged.
      indices[count] = indices[count - 1];
      ++count;
    }
  }
  if (count > 2) DrawIndexed(columns, rows, vertices, indices, count);
  return 0;
}

// Returns 0 even when the tile was skipped because of its vertex kind.
int Graphics_D3D9_DrawTileOnQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 const GraphDrawTile* tile, int noSubdivision) {
  if (g_D3D9Device == nullptr || tile == nullptr) return -1;
  const Corner p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  DrawTileOnQuad(p, tile, noSubdivision);
  return 0;
}

int Graphics_D3D9_DrawGraphQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                GraphHandleData* graph, GraphHandleData* blend, int transparent, int pixelAligned) {
  CallTrace_Record(__func__);
  if (g_D3D9Device == nullptr || graph == nullptr) return -1;
  // The blend graph counts only while a blend graph is set in the graphics state; otherwise it is
  // left out of the draw below. The casts cut towards zero, so 10.9 becomes 10 and -0.5 becomes 0.
  if (g_GraphicsState.blendGraph > 0 && blend != nullptr) {
    const auto i = [](float v) { return static_cast<int>(v); };
    return Graphics_D3D9_DrawGraphQuadAffine(i(x1), i(y1), i(x2), i(y2), i(x3), i(y3), i(x4), i(y4), graph, blend,
                                             transparent, pixelAligned);
  }
  if (Graphics_D3D9_GraphDraw_Begin(graph, nullptr, Graphics_D3D9_GraphDrawFlags(graph, transparent)) != 0) return -1;
  const Corner p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  if (graph->image.hardware.drawTileCount == 1) {
    DrawTileOnQuad(p, &graph->image.hardware.drawTiles[0], 0);
    return 0;
  }
  DrawTilesOnQuad(graph, p);
  return 0;
}

int Graphics_D3D9_DrawGraphQuadAffine(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                      GraphHandleData* graph, GraphHandleData* blend, int transparent,
                                      int pixelAligned) {
  // An upright rectangle, mirrored or not, goes to the stretched draw. That draw takes off the
  // half pixel itself, so it gets the unshifted corners.
  if (x1 == x3 && x2 == x4 && y1 == y2 && y3 == y4) {
    const auto f = [](int v) { return static_cast<float>(v); };
    return Graphics_D3D9_DrawGraphStretched(x1, y1, x4, y4, f(x1), f(y1), f(x4), f(y4), graph, blend, transparent, 1);
  }
  const Corner p[4] = {{x1 - 0.5f, y1 - 0.5f}, {x2 - 0.5f, y2 - 0.5f}, {x3 - 0.5f, y3 - 0.5f}, {x4 - 0.5f, y4 - 0.5f}};
  if (g_D3D9Device == nullptr || graph == nullptr) return -1;
  if (blend == nullptr) {
    if (Graphics_D3D9_GraphDraw_Begin(graph, nullptr, Graphics_D3D9_GraphDrawFlags(graph, transparent)) != 0) return -1;
    DrawTilesOnQuad(graph, p);
    return 0;
  }
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  // Pixel alignment is always on here, whatever the argument says.
  const int flags = Graphics_D3D9_GraphDrawFlags(graph, transparent) | d3d9_draw_flags::kPixelAligned;
  (void)pixelAligned;
  if (Graphics_D3D9_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  if (!Graphics_D3D9_GraphDraw_CanWrite()) return 0;
  const float w = graph->widthF;
  const float h = graph->heightF;
  for (int t = 0; t < graph->image.hardware.drawTileCount; ++t) {
    Graphics_D3D9_GraphDraw_BindTile(graph, blend, t);
    const GraphDrawTile& tile = graph->image.hardware.drawTiles[t];
    GraphQuadCorner c[4];
    Graphics_GraphQuad_TileCorners(graph, t, c);
    for (int k = 0; k < 4; ++k) {
      const float gx = c[k].graphX, gy = c[k].graphY;
      // The upper-left triangle spans from the top-left corner, the other
      // from the bottom-right.
      if (tile.cornerFlags[k] != 0) {
        // With a 64 x 64 graph on corners (0,0), (100,0), (0,100), the point (32,16) lands at 0.5
        // * 100 = 50 and 0.25 * 100 = 25. On the diagonal between corners 1 and 2 both formulas
        // give the same point, so the two halves meet without a gap.
        c[k].x = p[0].x + gx / w * (p[1].x - p[0].x) + gy / h * (p[2].x - p[0].x);
        c[k].y = p[0].y + gx / w * (p[1].y - p[0].y) + gy / h * (p[2].y - p[0].y);
      } else {
        const float a = (gx - w) / -w, b = (gy - h) / -h;
        c[k].x = p[3].x + a * (p[2].x - p[3].x) + b * (p[1].x - p[3].x);
        c[k].y = p[3].y + a * (p[2].y - p[3].y) + b * (p[1].y - p[3].y);
      }
    }
    // The sign gives the turning direction of corners 0, 1, 2. (0,0), (10,0), (0,10) gives 100 and
    // keeps the forward order; mirrored to (-10,0) it gives -100, and swapping two corners of each
    // triangle restores the same winding. A zero area also takes the swapped order.
    const float cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    static constexpr int kForward[6] = {0, 1, 2, 3, 2, 1};
    static constexpr int kSwapped[6] = {0, 2, 1, 3, 1, 2};
    Graphics_D3D9_GraphDraw_WriteQuad(graph, blend, t, c, cross <= 0 ? kSwapped : kForward);
  }
  return 0;
}

}  // namespace RuZiv
