#pragma once
// What the Direct3D 9 draw-target tests share: render-target graphs, the
// background colour a clear uses, the picture a clear of a rectangle
// leaves, and the depth surfaces bound and owned.

#include <cstdint>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace graphics_test {

inline RuZiv::ObjectHandle RenderTarget(int width, int height, bool ownDepth = false) {
  RuZiv::GraphCreateParams params;
  RuZiv::Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  params.depthBuffer = ownDepth ? 1 : 0;
  return RuZiv::Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
}

inline void SetBackground(int r, int g, int b) {
  const int colour[4] = {r, g, b, 255};
  for (int c = 0; c < 4; ++c) RuZiv::g_GraphicsScreen.clearColor[c] = colour[c];
}

// What a clear of `rect` with `inside` leaves over `outside`, as 0x00RRGGBB.
inline std::vector<std::uint32_t> ClearedRect(int width, int height, const win32::RECT& rect,
                                              std::uint32_t inside, std::uint32_t outside) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.push_back(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom ? inside : outside);
  return out;
}

inline d3d9::IDirect3DSurface9* BoundDepthSurface() {
  d3d9::IDirect3DSurface9* surface = nullptr;
  if (RuZiv::GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(&surface) < 0) return nullptr;
  RuZiv::GraphicsApi_IUnknown_Release(surface);
  return surface;
}

inline d3d9::IDirect3DSurface9* OwnDepthOf(RuZiv::ObjectHandle graph) {
  return RuZiv::Graphics_D3D9_FirstTileOf(RuZiv::Graphics_Graph_Lookup(graph))->multisampleDepthSurface;
}

}  // namespace graphics_test
