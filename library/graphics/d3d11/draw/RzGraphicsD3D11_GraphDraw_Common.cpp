// The common steps of the graph draws.

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

// The index is not checked and must lie below drawTileCount. The pointer leads into the graph's
// own tile array, so it lives no longer than that array.
const GraphDrawTile* DrawTile(const GraphHandleData* graph, int index) {
  return &graph->image.hardware.drawTiles[index];
}

// The blend tile paired with tile `index`: the same one when both graphs
// have as many tiles, else the first.
int BlendTileIndex(const GraphHandleData* graph, const GraphHandleData* blend, int index) {
  return blend->image.hardware.drawTileCount == graph->image.hardware.drawTileCount ? index : 0;
}

// Null when the tile has no back-end record; recording null as the draw texture then leads to the
// untextured branch of the quad writer.
d3d11::ID3D11Texture2D* TextureOf(const GraphDrawTile* tile) {
  const D3D11TextureData* objects = Graphics_D3D11_TileTextureData(tile->tile);
  return objects != nullptr ? objects->texture : nullptr;
}

d3d11::ID3D11ShaderResourceView* ViewOf(const GraphDrawTile* tile) {
  const D3D11TextureData* objects = Graphics_D3D11_TileTextureData(tile->tile);
  return objects != nullptr ? objects->resourceView : nullptr;
}

}  // namespace

int Graphics_D3D11_GraphDrawFlags(const GraphHandleData* graph, int transparent) {
  // The transparent argument lands in bit 0 unchanged, so it has to be 0 or 1. A transparent graph
  // with an alpha channel gives 0x1 + 0x8000 + 0x10000 = 0x18001. A graph without an original
  // image gets neither alpha bit.
  int flags = transparent | draw_flags::kGraph;
  const GraphOriginalImage* original = graph->original;
  if (original != nullptr && original->request.alphaChannel != 0) flags |= draw_flags::kAlphaChannel;
  if (original != nullptr && original->request.alphaTest != 0) flags |= draw_flags::kAlphaTest;
  return flags;
}

int Graphics_D3D11_GraphDraw_Begin(GraphHandleData* graph, GraphHandleData* blend, int flags) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  if (graph == nullptr || graph->image.hardware.drawTileCount <= 0) return -1;
  // A blend graph without tiles is treated as no blend graph, so the recorded blend texture is
  // left untouched.
  if (blend != nullptr && blend->image.hardware.drawTileCount <= 0) blend = nullptr;
  const GraphDrawTile* first = DrawTile(graph, 0);
  if (blend != nullptr) {
    const GraphDrawTile* blendTile = DrawTile(blend, BlendTileIndex(graph, blend, 0));
    // Recorded before Draw2D_Begin, so that the blend texture is already in place when the draw
    // state is handed over.
    Graphics_D3D11_StateCache_SetBlendTexture(TextureOf(blendTile), ViewOf(blendTile), blendTile->tile->textureWidth,
                                              blendTile->tile->textureHeight);
  }
  return Graphics_D3D11_Draw2D_Begin(TextureOf(first), ViewOf(first), flags);
}

void Graphics_D3D11_GraphDraw_BindTile(GraphHandleData* graph, GraphHandleData* blend, int index) {
  const GraphDrawTile* tile = DrawTile(graph, index);
  // Neighbouring tiles may share a texture; skipping the setter then avoids a needless flush.
  if (g_D3D11Draw2DSettings.drawTexture != TextureOf(tile))
    Graphics_D3D11_StateCache_SetDrawTexture(TextureOf(tile), ViewOf(tile));
  if (blend != nullptr && blend->image.hardware.drawTileCount > 0) {
    const GraphDrawTile* blendTile = DrawTile(blend, BlendTileIndex(graph, blend, index));
    Graphics_D3D11_StateCache_SetBlendTexture(TextureOf(blendTile), ViewOf(blendTile), blendTile->tile->textureWidth,
                                              blendTile->tile->textureHeight);
  }
  // Has to run before the quad is written: the setup picks the batch's texture mode, and
  // GraphDraw_WriteQuad chooses its vertex format by that mode.
  if (g_D3D11Draw2DSettings.textureChanged != 0) Graphics_D3D11_Shader_Normal2DDraw_Setup();
}

void Graphics_D3D11_GraphDraw_WriteQuad(const GraphHandleData* graph, const GraphHandleData* blend, int index,
                                        const GraphQuadCorner corners[4], const int order[6]) {
  const D3D11DrawBatch& batch = g_D3D11DrawBatch;
  // Room for two triangles of a list. On null nothing is written or committed, and the tile is
  // left out.
  unsigned char* out = Graphics_D3D11_Batch_Reserve(6, d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (out == nullptr) return;
  const float z = g_GraphicsState.depth2D;
  // The batch mode decides the vertex format, but blend coordinates also need a blend graph with
  // tiles. Callers that pass null for both graphs therefore do not reach the tile lookups here.
  if (batch.textureMode == kD3D11BatchBlendTexture && blend != nullptr && blend->image.hardware.drawTileCount > 0) {
    const GraphDrawTile* blendTile = DrawTile(blend, BlendTileIndex(graph, blend, index));
    // Corner 0 of the blend tile is its origin within the blend graph; the texture size turns
    // distances from it into texture coordinates.
    const float bx0 = blendTile->vertices[0].x;
    const float by0 = blendTile->vertices[0].y;
    const float bw = static_cast<float>(blendTile->tile->textureWidth);
    const float bh = static_cast<float>(blendTile->tile->textureHeight);
    auto* v = reinterpret_cast<Vertex2DBlendTex*>(out);
    // Six vertices come from four corners through the order table. The swapped order, for example,
    // gives the triangles 0-2-1 and 3-1-2.
    for (int i = 0; i < 6; ++i) {
      const GraphQuadCorner& c = corners[order[i]];
      float bu = 0.0f, bv = 0.0f;
      Graphics_GraphQuad_BlendCoordinates(c, bx0, by0, bw, bh, &bu, &bv);
      // The blend coordinates come before the graph's own in this format; exchanging the pairs
      // would sample both textures at the wrong places.
      v[i] = Vertex2DBlendTex{c.x, c.y, z, 1.0f, batch.drawColour, 0, bu, bv, c.u, c.v};
    }
  } else if (batch.textureMode == kD3D11BatchNoTexture) {
    // A tile whose texture is gone (its re-creation after a mode change
    // failed) is drawn in the draw colour alone, in the layout the setup
    // chose for it.
    auto* v = reinterpret_cast<Vertex2DNoTex*>(out);
    for (int i = 0; i < 6; ++i) {
      const GraphQuadCorner& c = corners[order[i]];
      v[i] = Vertex2DNoTex{c.x, c.y, z, 1.0f, batch.drawColour};
    }
  } else {
    auto* v = reinterpret_cast<Vertex2D*>(out);
    for (int i = 0; i < 6; ++i) {
      const GraphQuadCorner& c = corners[order[i]];
      v[i] = Vertex2D{c.x, c.y, z, 1.0f, batch.drawColour, c.u, c.v};
    }
  }
  // The count must equal the number of vertices reserved and filled above.
  Graphics_D3D11_Batch_Commit(6);
}

}  // namespace RuZiv
