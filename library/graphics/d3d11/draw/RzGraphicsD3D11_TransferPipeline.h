#pragma once
// The transfer pass's own shaders, input layouts and vertex buffer.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

inline constexpr win32::UINT kD3D11TransferQuadStride = 24;
inline constexpr win32::UINT kD3D11TransferGivenStride = 72;

struct D3D11TransferPipeline {
  d3d11::ID3D11VertexShader* quadVertexShader;
  d3d11::ID3D11VertexShader* givenVertexShader;
  d3d11::ID3D11PixelShader* pixelShader;
  d3d11::ID3D11InputLayout* quadLayout;
  d3d11::ID3D11InputLayout* givenLayout;
  // Four vertices of the larger form.
  d3d11::ID3D11Buffer* vertexBuffer;
};

extern D3D11TransferPipeline g_D3D11TransferPipeline;

}  // namespace RuZiv
