#pragma once
// What the Direct3D 9 graph draws share: the flags of a graph draw, the
// start of a draw, the binding of each tile's textures, and the writing of
// one tile quad into the 2D batch as textured or blend-textured vertices.

#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/draw/RzGraphQuad.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

d3d9::IDirect3DTexture9* Graphics_D3D9_TileTexture(const GraphDrawTile* tile);
// Transparent as asked, Textured, and the image's alpha-channel and
// alpha-test bits.
int Graphics_D3D9_GraphDrawFlags(const GraphHandleData* graph, int transparent);
// Begins the scene, makes the first tile's texture (and the paired blend
// tile's) current and hands the draw state over when needed. -1 without a
// device or for a graph without tiles.
int Graphics_D3D9_GraphDraw_Begin(GraphHandleData* graph, GraphHandleData* blend, int flags);
// 1 when the batch takes textured or blend-textured vertices; a draw
// state with no texture kind draws nothing.
bool Graphics_D3D9_GraphDraw_CanWrite();
// Makes tile `index`'s textures current before its quad: the later tiles'
// textures, and with a blend texture the paired blend tile.
void Graphics_D3D9_GraphDraw_BindTile(GraphHandleData* graph, GraphHandleData* blend, int index);
// Six vertices from `corners` in `order`, the draw colour in every one.
void Graphics_D3D9_GraphDraw_WriteQuad(const GraphHandleData* graph, const GraphHandleData* blend, int index,
                                       const GraphQuadCorner corners[4], const int order[6]);
// The quad draw's parts: one tile on four corners (one quad, or an 8 x 8
// grid unless `noSubdivision`), a grid of textured vertices as indexed
// strips, and the quad as two affine triangles while a blend-weight graph
// is set.
int Graphics_D3D9_DrawTileOnQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 const GraphDrawTile* tile, int noSubdivision);
int Graphics_D3D9_DrawVertexGrid(int columns, const void* vertices, int rows);
// The caller's 28-byte 2D vertices drawn unchanged with DrawPrimitiveUP,
// textured with tile `tile` of `graph` (none: untextured); the blend
// texture is dropped first. With `settings3D` the draw takes fog and the 3D
// depth settings. The two unnamed values are not read. -1 without a device.
int Graphics_D3D9_DrawPolygon(const void* vertices, int vertexCount, int primitiveType, GraphHandleData* graph,
                              int flags, int settings3D, int, int, int tile);
// The caller's 28-byte vertices drawn with DrawPrimitiveUP and one texture:
// with `shadowMap`, the depth texture of the shadow map `texture`; else
// division `tile` of the graph `texture`; none when neither is live. The
// blend texture is dropped first. A `twoD` array keeps the 2D state and,
// with a graph, has the texture coordinates of every six vertices (a quad's
// two triangles) set to the graph's first division, mirrored by `turnX` and
// `turnY`; any other array takes per-vertex colours, Gouraud shading and
// culling. `settings3D` adds fog and the 3D depth settings. -1 without a
// device or vertices.
int Graphics_D3D9_DrawVertexArrayWithGraph(GraphPolygonVertex* vertices, int vertexCount, int primitiveType,
                                           ObjectHandle texture, int flags, int twoD, int settings3D, int turnX,
                                           int turnY, int tile, int shadowMap);
int Graphics_D3D9_DrawGraphQuadAffine(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                      GraphHandleData* graph, GraphHandleData* blend, int transparent,
                                      int pixelAligned);

}  // namespace RuZiv
