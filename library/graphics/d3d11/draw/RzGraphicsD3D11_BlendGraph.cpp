// The blend graph of the next 2D draws: its first tile becomes the blend
// texture, with its kind and parameters.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"

namespace RuZiv {

int Graphics_D3D11_SetBlendGraph(GraphHandleData* graph, int kind, const int* params) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (!StateCache_HasDevice()) return -1;
  if (graph != nullptr && graph->original != nullptr && graph->image.hardware.drawTileCount > 0) {
    const GraphDrawTile& first = graph->image.hardware.drawTiles[0];
    const D3D11TextureData* objects = Graphics_D3D11_TileTextureData(first.tile);
    if (objects == nullptr) return -1;
    Graphics_D3D11_StateCache_SetBlendTexture(objects->texture, objects->resourceView, first.tile->textureWidth,
                                              first.tile->textureHeight);
    return Graphics_D3D11_StateCache_SetBlendTextureParam(kind, params);
  }
  g_GraphicsState.blendGraph = -1;
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  if (s.blendTexture == nullptr) return 0;
  StateCache_FlushPending();
  s.blendTexture = nullptr;
  s.blendView = nullptr;
  s.textureChanged = 1;
  s.shaderChoiceDirty = 1;
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

}  // namespace RuZiv
