#pragma once
// The vertex declarations of model vertices: positions, optional skinning
// (four or eight weights), optional tangent space, normal, two colours and
// up to eight extra four-float coordinate sets.

#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

inline constexpr int kD3D9ModelSkinnings = 3;    // none, four weights, eight weights
inline constexpr int kD3D9ModelExtraSets = 9;    // 0-8 extra FLOAT4 coordinate sets
inline constexpr int kD3D9ModelDeclarationElements = 19;  // the longest, with its end marker

// Fills `elements` (kD3D9ModelDeclarationElements entries) with the
// layout, ended by the end marker; the number of elements before it.
int Graphics_D3D9_ModelDeclarationElements(int tangentSpace, int skinning, int extraSets,
                                           d3d9::D3DVERTEXELEMENT9* elements);

// [tangent space][skinning][extra sets], made with the standard ones.
extern d3d9::IDirect3DVertexDeclaration9* g_D3D9ModelDeclarations[2][kD3D9ModelSkinnings][kD3D9ModelExtraSets];
void Graphics_D3D9_ModelDeclarations_Create();
// Sets the declaration of (tangent frame 0/1, skin class 0-2, coordinate
// sets 0-8) through the state cache. -1 without a device or for values
// outside those ranges.
int Graphics_D3D9_StateCache_SetVertexDeclarationByType(int tangentSpace, int skinning, int extraSets);
void Graphics_D3D9_ModelDeclarations_Release();

}  // namespace RuZiv
