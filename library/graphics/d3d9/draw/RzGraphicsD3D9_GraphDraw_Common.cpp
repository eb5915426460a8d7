// The common steps of the Direct3D 9 graph draws.

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"

namespace RuZiv {

namespace {

namespace f = d3d9_draw_flags;

// Carries one graph draw from state to vertices: the start step sets textures and draw settings,
// then each tile is bound and its quad written into the shared 2D batch. The vertex kind in that
// batch, not the caller's blend argument, decides between the plain and the blend-textured path,
// so it is read only once the start step has run. Binding has to come before writing, because the
// six vertices are meant for the textures current at that moment. A blend graph that is null or
// has no tiles counts as no blend graph.
constexpr int kTexturedKind = 1;
constexpr int kBlendTexturedKind = 2;

const GraphDrawTile* DrawTile(const GraphHandleData* graph, int index) {
  return &graph->image.hardware.drawTiles[index];
}

// With as many tiles as the drawn graph the blend graph pairs tile for
// tile, else every tile pairs with its first.
const GraphDrawTile* BlendTile(const GraphHandleData* graph, const GraphHandleData* blend, int index) {
  // The blend graph must have at least one tile, which callers check with HasTiles. Against a
  // graph of 4 tiles, index 3 picks blend tile 3 when there are 4 blend tiles, and blend tile 0
  // when there is 1.
  return DrawTile(blend, blend->image.hardware.drawTileCount == graph->image.hardware.drawTileCount ? index : 0);
}

bool HasTiles(const GraphHandleData* graph) { return graph != nullptr && graph->image.hardware.drawTileCount > 0; }

// The texture size goes along with the texture, so `tile->tile` must be set here.
void SetBlendTile(const GraphDrawTile* tile) {
  Graphics_D3D9_StateCache_SetBlendTexture(Graphics_D3D9_TileTexture(tile), tile->tile->textureWidth,
                                           tile->tile->textureHeight);
}

}  // namespace

// A break anywhere in the chain gives null, which the callers compare and set like any other
// texture.
d3d9::IDirect3DTexture9* Graphics_D3D9_TileTexture(const GraphDrawTile* tile) {
  if (tile == nullptr || tile->tile == nullptr || tile->tile->backEnd == nullptr) return nullptr;
  return Graphics_D3D9_PlainTexture(Graphics_D3D9_TextureDataOf(tile->tile));
}

// A graph without an original image adds neither alpha bit.
int Graphics_D3D9_GraphDrawFlags(const GraphHandleData* graph, int transparent) {
  int flags = (transparent != 0 ? f::kTransparent : 0) | f::kTextured;
  const GraphOriginalImage* original = graph->original;
  if (original != nullptr && original->request.alphaChannel != 0) flags |= f::kImageAlphaChannel;
  if (original != nullptr && original->request.alphaTest != 0) flags |= f::kImageAlphaTest;
  return flags;
}

int Graphics_D3D9_GraphDraw_Begin(GraphHandleData* graph, GraphHandleData* blend, int flags) {
  if (g_D3D9Device == nullptr || !HasTiles(graph)) return -1;
  if (g_D3D9SceneBegun == 0) Graphics_D3D9_BeginScene();
  // With tile 0 current from here on, the plain path of BindTile can skip index 0.
  d3d9::IDirect3DTexture9* first = Graphics_D3D9_TileTexture(DrawTile(graph, 0));
  if (g_D3D9DrawSetting2D.drawTexture != first) Graphics_D3D9_StateCache_SetDrawTexture(first);
  if (HasTiles(blend)) SetBlendTile(BlendTile(graph, blend, 0));
  if (Graphics_D3D9_DrawSettingsNeeded(flags) != 0) Graphics_D3D9_ApplyDrawSettings(flags);
  return 0;
}

bool Graphics_D3D9_GraphDraw_CanWrite() {
  const int kind = g_D3D9VertexBatch.vertexKind;
  return kind == kTexturedKind || kind == kBlendTexturedKind;
}

// With blend-textured vertices tile 0 is handled like the rest, and the draw state is set up again
// only when a texture change marked it dirty. With plain vertices each tile after the first sets
// it up again.
void Graphics_D3D9_GraphDraw_BindTile(GraphHandleData* graph, GraphHandleData* blend, int index) {
  d3d9::IDirect3DTexture9* texture = Graphics_D3D9_TileTexture(DrawTile(graph, index));
  if (g_D3D9VertexBatch.vertexKind == kBlendTexturedKind && HasTiles(blend)) {
    if (g_D3D9DrawSetting2D.drawTexture != texture) Graphics_D3D9_StateCache_SetDrawTexture(texture);
    SetBlendTile(BlendTile(graph, blend, index));
    if (g_D3D9DrawSetting2D.textureDirty != 0) Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1);
    return;
  }
  if (index == 0) return;
  if (g_D3D9DrawSetting2D.drawTexture != texture) Graphics_D3D9_StateCache_SetDrawTexture(texture);
  Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1);
}

void Graphics_D3D9_GraphDraw_WriteQuad(const GraphHandleData* graph, const GraphHandleData* blend, int index,
                                       const GraphQuadCorner corners[4], const int order[6]) {
  if (!Graphics_D3D9_GraphDraw_CanWrite()) return;
  // Reserve and Commit must agree on six vertices; a null reservation drops this quad and commits
  // nothing.
  unsigned char* out = Graphics_D3D9_VertexBatch_Reserve(0, d3d9::D3DPT_TRIANGLELIST, 6);
  if (out == nullptr) return;
  const float z = g_GraphicsState.depth2D;
  const std::uint32_t colour = g_D3D9VertexBatch.drawColour;
  if (g_D3D9VertexBatch.vertexKind == kBlendTexturedKind) {
    const GraphDrawTile* b = HasTiles(blend) ? BlendTile(graph, blend, index) : nullptr;
    // Without a blend tile the origin is 0, 0 and the size 1 x 1, so the coordinate call below
    // still gets a nonzero size.
    const float bx0 = b != nullptr ? b->vertices[0].x : 0.0f;
    const float by0 = b != nullptr ? b->vertices[0].y : 0.0f;
    const float bw = b != nullptr ? static_cast<float>(b->tile->textureWidth) : 1.0f;
    const float bh = b != nullptr ? static_cast<float>(b->tile->textureHeight) : 1.0f;
    auto* v = reinterpret_cast<D3D9Vertex2DBlendTextured*>(out);
    for (int i = 0; i < 6; ++i) {
      const GraphQuadCorner& c = corners[order[i]];
      float bu = 0.0f, bv = 0.0f;
      Graphics_GraphQuad_BlendCoordinates(c, bx0, by0, bw, bh, &bu, &bv);
      // The blend coordinates come before the graph's own, in the order this vertex type holds
      // them.
      v[i] = D3D9Vertex2DBlendTextured{c.x, c.y, z, 1.0f, colour, 0xFFFFFFFFu, bu, bv, c.u, c.v};
    }
  } else {
    auto* v = reinterpret_cast<D3D9Vertex2DTextured*>(out);
    for (int i = 0; i < 6; ++i) {
      const GraphQuadCorner& c = corners[order[i]];
      v[i] = D3D9Vertex2DTextured{c.x, c.y, z, 1.0f, colour, c.u, c.v};
    }
  }
  Graphics_D3D9_VertexBatch_Commit(6);
}

}  // namespace RuZiv
