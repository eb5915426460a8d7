// The glyph cache's calls into the graphics front end.

#include "library/font/cache/RzFontCacheGraph.h"

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {
namespace {

// The limit assumed while no device has reported its own.
constexpr int kDefaultLargestTextureSide = 8192;

}  // namespace

int FontCacheGraph_HardwareDrawing() { return Graphics_DrawsOnHardware() ? 1 : 0; }

int FontCacheGraph_DeviceExists() { return Graphics_Hardware_DeviceExists(); }

// A reported size of 0 or less counts as not known, so callers can size a cache from the result
// without testing it for 0.
int FontCacheGraph_LargestTextureSide() {
  const int side = g_GraphicsState.textureCaps.maxTextureSize;
  return side > 0 ? side : kDefaultLargestTextureSide;
}

void FontCacheGraph_ScreenSize(int* width, int* height) { Graphics_Screen_GetEffectiveSize(width, height); }

// The format is copied into the caller's struct, so the caller holds no pointer into the front
// end's own entry.
void FontCacheGraph_TextureColorFormat(ColorFormat* format, int alpha, int transparency, int thirtyTwoBits) {
  *format = *Graphics_ColorFormat_ForTexture(alpha, transparency, thirtyTwoBits, 0);
}

int FontCacheGraph_MakeSheet(int colorBits, int firstFlag, int secondFlag, int width, int height, int inJob) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, colorBits, firstFlag, secondFlag);
  // Both marks go in after the init call, which sets up the block they belong to.
  params.movieTexture = 1;
  params.keepOnDeleteAll = 1;
  return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, inJob);
}

// Each coordinate goes in twice, as an integer and as a float of the same value, so the derived
// rectangle has no fractional part.
int FontCacheGraph_Derive(int graph, int x, int y, int width, int height, int inJob) {
  return Graphics_Graph_DeriveF(0, x, static_cast<float>(x), y, static_cast<float>(y), width,
                                static_cast<float>(width), height, static_cast<float>(height), graph, inJob);
}

// The front end writes through `flag` when the graph goes, long after this call, so the address
// must stay valid while the graph is watched.
int FontCacheGraph_SetDeleteNotify(int graph, std::int32_t* flag) { return Graphics_Graph_SetDeleteNotify(graph, flag); }

int FontCacheGraph_QueryTextureSize(int graph, int* width, int* height) {
  return Graphics_Graph_QueryTextureSize(graph, width, height);
}

int FontCacheGraph_TransferRect(const BaseImage* image, int left, int top, int right, int bottom, int destX,
                                int destY, int graph) {
  // The option is read anew for each transfer, so a change of it affects later uploads only.
  return Graphics_Graph_TransferBaseImageRect(image, nullptr, left, top, right, bottom, destX, destY, graph,
                                              Graphics_GetGraphCreateOptionB(), 0);
}

int FontCacheGraph_Delete(int graph) { return Graphics_Graph_Delete(graph); }

}  // namespace RuZiv
