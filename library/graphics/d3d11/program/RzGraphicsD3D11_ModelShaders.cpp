/*
 * Holds the model renderer's vertex and pixel shader objects in two tables with the same
 * numbering, and releases both in one pass.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ModelShaders.h"

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

d3d11::ID3D11VertexShader* g_D3D11ModelVariantVertexShaders[kD3D11ModelCodeCount];
d3d11::ID3D11PixelShader* g_D3D11ModelVariantPixelShaders[kD3D11ModelCodeCount];

void Graphics_D3D11_ModelShaders_Release() {
  for (int i = 0; i < kD3D11ModelCodeCount; ++i) {
    if (g_D3D11ModelVariantVertexShaders[i] != nullptr)
      GraphicsApi_ID3D11VertexShader_Release(g_D3D11ModelVariantVertexShaders[i]);
    if (g_D3D11ModelVariantPixelShaders[i] != nullptr)
      GraphicsApi_ID3D11PixelShader_Release(g_D3D11ModelVariantPixelShaders[i]);
    // Slots are emptied after the release, so a second call finds nothing to release twice.
    g_D3D11ModelVariantVertexShaders[i] = nullptr;
    g_D3D11ModelVariantPixelShaders[i] = nullptr;
  }
}

}  // namespace RuZiv
