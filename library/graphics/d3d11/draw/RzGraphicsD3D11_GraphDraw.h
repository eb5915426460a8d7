#pragma once
// What the graph draws share: the draw flags of a graph, the start of a
// draw, the binding of a tile's textures and the writing of one tile quad
// into the batch.

#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/draw/RzGraphQuad.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

// The texture record of a tile, or null for none.
inline D3D11TextureData* Graphics_D3D11_TileTextureData(GraphTextureTile* tile) {
  return tile != nullptr && tile->backEnd != nullptr ? Graphics_D3D11_TextureDataOf(tile) : nullptr;
}

// Transparency, graph draw and the image's alpha-channel and alpha-test bits.
int Graphics_D3D11_GraphDrawFlags(const GraphHandleData* graph, int transparent);
// Binds the first tile's texture and hands the draw state over when
// needed. -1 without a device or for a graph without tiles.
int Graphics_D3D11_GraphDraw_Begin(GraphHandleData* graph, GraphHandleData* blend, int flags);
// Binds tile `index` (and its paired blend tile) and runs the 2D shader
// setup when the texture changed.
void Graphics_D3D11_GraphDraw_BindTile(GraphHandleData* graph, GraphHandleData* blend, int index);
// Writes the corners in `order` (six indices into `corners`) as one quad:
// Vertex2D, or Vertex2DBlendTex with blend coordinates of tile `index`'s
// blend tile while the batch draws with a blend texture.
void Graphics_D3D11_GraphDraw_WriteQuad(const GraphHandleData* graph, const GraphHandleData* blend, int index,
                                        const GraphQuadCorner corners[4], const int order[6]);
// The same quad split along its other diagonal.
inline constexpr int kGraphQuadOrderSwapped[6] = {0, 2, 1, 3, 1, 2};

void Graphics_D3D11_DrawGraphQuadSubdivided(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                            float y4, GraphDrawTile* tile, int simpleOnly);
int Graphics_D3D11_DrawGraphQuadInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                    GraphHandleData* graph, GraphHandleData* blend, int transparent, int integerFlag);

}  // namespace RuZiv
