#pragma once
// The back end's shader objects: the standard sets made from the basic
// package at start-up, the per-variant slots of non-model 3D drawing made
// on demand, and the choice of 3D shaders.

#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

extern d3d11::ID3D11VertexShader* g_D3D11VertexShaderSimple[kD3D11SimpleVertexShaderCount];
// Index kind x 2 + alpha-test kind.
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderNoTex2D[kD3D11PixelShaderNoTex2DCount];
// Four groups of 56 (one texture, blend-texture kinds 0, 1, 2); within a
// group kind x 8 + variant x 4 + opaque x 2 + alpha-test kind.
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderTex2D[kD3D11PixelShaderTex2DCount];
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderMask;
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderMaskInverted;
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderMask2[kD3D11MaskShaderKindCount];
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderMaskInverted2[kD3D11MaskShaderKindCount];
extern d3d11::ID3D11VertexShader* g_D3D11VertexShaderTransfer;
extern d3d11::ID3D11VertexShader* g_D3D11VertexShaderTransfer8;
extern d3d11::ID3D11PixelShader* g_D3D11PixelShaderTransfer;

// Non-model 3D slots, laid out as the 3D package's table.
inline constexpr int kD3D11Normal3DVertexSlots = 8 + 2 + 4 + 160;
inline constexpr int kD3D11Normal3DPixelSlots = 2352 + 2 + 14 + 280;
extern d3d11::ID3D11VertexShader* g_D3D11Normal3DVertexShaders[kD3D11Normal3DVertexSlots];
extern d3d11::ID3D11PixelShader* g_D3D11Normal3DPixelShaders[kD3D11Normal3DPixelSlots];
// The model renderer's first vertex shader of each vertex form (tangent
// space x 3 + skinning), which the model input layouts are made with.
inline constexpr int kD3D11ModelVertexForms = 6;
extern d3d11::ID3D11VertexShader* g_D3D11ModelVertexShaders[kD3D11ModelVertexForms];

// Make `count` objects from the (code, size) pairs in order. 0, or -1 - n
// when shader n cannot be made (the earlier ones stay made).
int Graphics_D3D11_VertexShaderArray_Create(const D3D11ShaderCode* code, d3d11::ID3D11VertexShader** shaders,
                                            int count);
int Graphics_D3D11_PixelShaderArray_Create(const D3D11ShaderCode* code, d3d11::ID3D11PixelShader** shaders,
                                           int count);

// Releases every shader object, expands the basic package and makes the
// standard sets in order, logging and stopping at the first failure. 0; -1.
int Graphics_D3D11_Shader_CreateAll();
// Every standard, 3D and model shader object. 0; -1 without a device.
int Graphics_D3D11_Shader_ReleaseAll();

// 1 when the alpha test is on with a comparison other than "greater"
// (which the plain shaders do themselves).
int Graphics_D3D11_IsCustomAlphaTest(int alphaTestOn, int comparison);

// The shader model the feature level offers: 200, 400, 500, or 0.
int Graphics_D3D11_GetSupportedShaderModel();

}  // namespace RuZiv
