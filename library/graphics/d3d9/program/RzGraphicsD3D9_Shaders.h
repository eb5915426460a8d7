#pragma once
// The Direct3D 9 back end's standard shaders: whether programmable shaders
// are used at all, the 2D vertex shader, the 2D pixel shaders that stand
// for the texture-stage programs, the mask shaders, and the standard
// vertex declarations.

#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

inline constexpr int kD3D9ShaderVariants = 2;
inline constexpr int kD3D9StandardDeclarations = 12;

struct D3D9StandardShaders {
  d3d9::IDirect3DVertexShader9* base2DVertex;
  // [stage kind][variant]
  d3d9::IDirect3DPixelShader9* untextured[7][kD3D9ShaderVariants];
  // [blend-texture case][stage kind][ignore texture colour][ignore texture alpha][variant]
  d3d9::IDirect3DPixelShader9* textured[4][7][2][2][kD3D9ShaderVariants];
  d3d9::IDirect3DPixelShader9* maskBlend;
  // Channels a, r, g, b; plain and reversed.
  d3d9::IDirect3DPixelShader9* maskChannel[4];
  d3d9::IDirect3DPixelShader9* maskChannelReverse[4];
  d3d9::IDirect3DVertexDeclaration9* declarations[kD3D9StandardDeclarations];
};
extern D3D9StandardShaders g_D3D9StandardShaders;

// Decides whether programmable shaders are used (g_D3D9ProgrammableShadersInUse)
// and makes the standard shaders when they are, with its log lines. 1.
int Graphics_D3D9_Shader_CreateBase();
// Releases and makes again the standard vertex declarations. 0.
int Graphics_D3D9_Shader_CreateAll();
// Release the declarations and every shader object, after taking the
// shaders off the device. 0; nothing without a device.
int Graphics_D3D9_Shader_ReleaseAll();
int Graphics_D3D9_Shader_ReleaseBase();

// The standard 2D pixel shader of a draw (null when not made): textured
// by blend-texture case, stage kind, ignore-texture-colour and alpha mode
// (the texture's alpha is ignored in mode 0); untextured by stage kind.
d3d9::IDirect3DPixelShader9* Graphics_D3D9_TexturedPixelShader(int blendCase, int kind, int ignoreColour,
                                                               int alphaMode, int variant);
d3d9::IDirect3DPixelShader9* Graphics_D3D9_UntexturedPixelShader(int kind, int variant);
// The archive names of those shaders; the buffer takes 48 bytes.
void Graphics_D3D9_TexturedPixelShaderName(char* name, int blendCase, int kind, int ignoreColour, int ignoreAlpha,
                                           int variant);
void Graphics_D3D9_UntexturedPixelShaderName(char* name, int kind, int variant);

}  // namespace RuZiv
