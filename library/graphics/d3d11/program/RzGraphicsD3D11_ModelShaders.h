#pragma once
// The model renderer's shader objects, one slot per entry of the model
// package's table, made the first time a draw needs the variant and
// released with every other shader object.

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

extern d3d11::ID3D11VertexShader* g_D3D11ModelVariantVertexShaders[kD3D11ModelCodeCount];
extern d3d11::ID3D11PixelShader* g_D3D11ModelVariantPixelShaders[kD3D11ModelCodeCount];

void Graphics_D3D11_ModelShaders_Release();

}  // namespace RuZiv
