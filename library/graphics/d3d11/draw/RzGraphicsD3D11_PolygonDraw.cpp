// The caller's own 2D vertices drawn on Direct3D 11 as they are, straight
// to the device: untextured, or textured with the first tile of a graph.

#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// The layouts of the untextured and the textured 2D vertex.
constexpr int kUntexturedLayout = 0;
constexpr int kTexturedLayout = 1;

// The vertices carry no blend-texture coordinates: the blend texture is
// forgotten (the front end's blend graph stays set and its next graph draw
// binds it again).
void DropBlendTexture() {
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  if (s.blendTexture == nullptr && g_D3D11StateForceSet == 0) return;
  s.blendTexture = nullptr;
  s.blendView = nullptr;
  s.textureChanged = 1;
  s.shaderChoiceDirty = 1;
  g_D3D11DrawSettingChanged = 1;
}

// Direct3D 11 has no fans: a fan becomes the list of its triangles.
template <typename Vertex>
std::vector<Vertex> FanAsList(const std::vector<Vertex>& fan) {
  std::vector<Vertex> list;
  for (std::size_t i = 2; i < fan.size(); ++i) {
    list.push_back(fan[0]);
    list.push_back(fan[i - 1]);
    list.push_back(fan[i]);
  }
  return list;
}

template <typename Vertex>
int DrawDirect(int layout, int primitiveType, std::vector<Vertex> vertices) {
  int topology = primitiveType;
  if (primitiveType == kPolygonTriangleFan) {
    vertices = FanAsList(vertices);
    topology = kPolygonTriangleList;
  }
  if (vertices.empty()) return 0;
  return Graphics_D3D11_DrawVerticesDirect(layout, topology, vertices.data(), static_cast<int>(vertices.size()), 1);
}

int DrawPolygon(const IndexedPolygonDraw& draw) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  if (draw.vertices == nullptr || draw.vertexCount <= 0) return 0;
  if (draw.primitiveType < kPolygonPointList || draw.primitiveType > kPolygonTriangleFan) return -1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  DropBlendTexture();

  const GraphHandleData* graph = draw.graph;
  const bool textured = graph != nullptr && graph->image.hardware.drawTileCount > 0;
  const D3D11TextureData* objects =
      textured ? Graphics_D3D11_TileTextureData(graph->image.hardware.drawTiles[0].tile) : nullptr;
  const int flags = draw.flags | (textured ? Graphics_D3D11_GraphDrawFlags(graph, 0) : draw_flags::kShape);
  if (Graphics_D3D11_Draw2D_Begin(objects != nullptr ? objects->texture : nullptr,
                                  objects != nullptr ? objects->resourceView : nullptr, flags) != 0)
    return -1;
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  if (s.textureChanged != 0 || s.shaderChoiceDirty != 0) Graphics_D3D11_Shader_Normal2DDraw_Setup();

  const GraphPolygonVertex* in = draw.vertices;
  if (textured) {
    std::vector<Vertex2D> out;
    for (int i = 0; i < draw.vertexCount; ++i)
      out.push_back(Vertex2D{in[i].x, in[i].y, in[i].z, in[i].rhw, in[i].colour, in[i].u, in[i].v});
    return DrawDirect(kTexturedLayout, draw.primitiveType, std::move(out));
  }
  std::vector<Vertex2DNoTex> out;
  for (int i = 0; i < draw.vertexCount; ++i)
    out.push_back(Vertex2DNoTex{in[i].x, in[i].y, in[i].z, in[i].rhw, in[i].colour});
  return DrawDirect(kUntexturedLayout, draw.primitiveType, std::move(out));
}

}  // namespace

int Graphics_D3D11_DrawPolygonIndexed(const IndexedPolygonDraw* draw) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (draw == nullptr) return GraphicsApi_ID3D11Device_IsValid() ? 0 : -1;
  return DrawPolygon(*draw);
}

}  // namespace RuZiv
