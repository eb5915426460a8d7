#pragma once
// The simple transfer pass: a textured quad that copies a rectangle of one
// texture into a rectangle of a render target, used by the present, the
// sub back buffer and the image filters. It binds its own state directly
// and puts back what the state cache records afterwards.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

struct D3D11SimpleTransfer {
  // 0 nearest + clamp, 1 bilinear + clamp, 2 nearest + wrap.
  d3d11::ID3D11SamplerState* samplers[3];
  d3d11::ID3D11RasterizerState* rasterizer;
  d3d11::ID3D11DepthStencilState* depthStencil;
  // 0 copy, 1 alpha blend.
  d3d11::ID3D11BlendState* blends[2];
};

extern D3D11SimpleTransfer g_D3D11SimpleTransfer;

// Each object is made only while its slot is empty. 0, or -1 at the first
// failure (logged).
int Graphics_D3D11_SimpleTransfer_CreateStates();
int Graphics_D3D11_SimpleTransfer_ReleaseStates();

// Caller-given vertices: x, y in destination pixels, three unread floats,
// then eight u, v pairs.
inline constexpr int kD3D11TransferGivenVertexFloats = 21;

// Null rectangles are the whole texture. Null shaders are the pass's own.
// The second texture (with its view and rectangle) goes to pixel-shader
// slot 1; the third view to slot 2 when `thirdTexture` is set, sampled
// with wrap addressing when `wrap` is set. 0, -1 without a device or when
// the pass's objects cannot be made.
int Graphics_D3D11_StretchTextureRect(d3d11::ID3D11Texture2D* source, d3d11::ID3D11ShaderResourceView* sourceView,
                                      const win32::RECT* sourceRect, d3d11::ID3D11Texture2D* destination,
                                      d3d11::ID3D11RenderTargetView* destinationView,
                                      const win32::RECT* destinationRect, int bilinear, int alphaBlend,
                                      d3d11::ID3D11VertexShader* vertexShader, d3d11::ID3D11PixelShader* pixelShader,
                                      d3d11::ID3D11Texture2D* second, d3d11::ID3D11ShaderResourceView* secondView,
                                      const win32::RECT* secondRect, const float* givenVertices, int thirdTexture,
                                      d3d11::ID3D11ShaderResourceView* thirdView, unsigned char wrap);

// The pass's own shaders, layouts and vertex buffer (made on first use,
// released with the states).
int Graphics_D3D11_TransferPipeline_Create();
void Graphics_D3D11_TransferPipeline_Release();

}  // namespace RuZiv
