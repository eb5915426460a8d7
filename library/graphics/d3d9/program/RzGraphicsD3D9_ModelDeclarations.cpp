/*
 * Builds the vertex declarations for the combinations of tangent space, skinning and extra
 * coordinate sets, 2 x 3 x 9 = 54 in total, and keeps them in one global table. Create describes
 * each layout as an element list and has the device make a declaration from it; drawing code then
 * picks one by its three indices, and Release empties the table.
 */
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"

#include <cstdint>

#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

d3d9::IDirect3DVertexDeclaration9* g_D3D9ModelDeclarations[2][kD3D9ModelSkinnings][kD3D9ModelExtraSets];

namespace {

using namespace d3d9;

// Appends elements to one tightly packed stream 0 layout, keeping the running byte offset so that
// each element starts where the one before it ended.
struct Writer {
  D3DVERTEXELEMENT9* elements;
  int count = 0;
  int offset = 0;

  // The size must be the byte size of the type, as nothing derives it and a wrong one shifts each
  // later element.
  void Add(int type, int usage, int index, int size) {
    elements[count++] = {0, static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(type),
                         D3DDECLMETHOD_DEFAULT, static_cast<std::uint8_t>(usage), static_cast<std::uint8_t>(index)};
    offset += size;
  }
};

}  // namespace

// The order of the calls fixes the vertex memory layout, so it must match the vertex data. With
// four weights and no tangent space the offsets are position 0, indices 12, weights 16, normal 32,
// colours 44 and 48, and extra sets from 52.
int Graphics_D3D9_ModelDeclarationElements(int tangentSpace, int skinning, int extraSets,
                                           D3DVERTEXELEMENT9* elements) {
  Writer w{elements};
  w.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
  // Skinning: the bone indices first, then their weights.
  const int groups = skinning == 1 ? 1 : skinning == 2 ? 2 : 0;
  for (int i = 0; i < groups; ++i) w.Add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, i, 4);
  for (int i = 0; i < groups; ++i) w.Add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, i, 16);
  if (tangentSpace != 0) {
    w.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    w.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
  }
  w.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
  w.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
  w.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
  for (int i = 0; i < extraSets && i < kD3D9ModelExtraSets - 1; ++i)
    w.Add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, i, 16);
  // The longest layout has 1 + 4 + 2 + 1 + 2 + 8 = 18 elements, so this marker takes the
  // nineteenth and last entry.
  elements[w.count] = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
  return w.count;
}

void Graphics_D3D9_ModelDeclarations_Release() {
  for (auto& tangent : g_D3D9ModelDeclarations)
    for (auto& skin : tangent)
      for (auto*& declaration : skin) {
        if (declaration != nullptr) GraphicsApi_IUnknown_Release(declaration);
        // Cleared so that a second release, or the one at the start of Create, does not release
        // the same object twice.
        declaration = nullptr;
      }
}

void Graphics_D3D9_ModelDeclarations_Create() {
  // Creating overwrites the table's pointers, so declarations from an earlier call are released
  // first or they would leak.
  Graphics_D3D9_ModelDeclarations_Release();
  D3DVERTEXELEMENT9 elements[kD3D9ModelDeclarationElements];
  for (int tangent = 0; tangent < 2; ++tangent)
    for (int skin = 0; skin < kD3D9ModelSkinnings; ++skin)
      for (int sets = 0; sets < kD3D9ModelExtraSets; ++sets) {
        Graphics_D3D9_ModelDeclarationElements(tangent, skin, sets, elements);
        GraphicsApi_IDirect3DDevice9_CreateVertexDeclaration(elements, &g_D3D9ModelDeclarations[tangent][skin][sets]);
      }
}

int Graphics_D3D9_StateCache_SetVertexDeclarationByType(int tangentSpace, int skinning, int extraSets) {
  // These are the table's own bounds, checked before the values index it.
  if (tangentSpace < 0 || tangentSpace > 1 || skinning < 0 || skinning >= kD3D9ModelSkinnings || extraSets < 0 ||
      extraSets >= kD3D9ModelExtraSets)
    return -1;
  return Graphics_D3D9_StateCache_SetVertexDeclaration(g_D3D9ModelDeclarations[tangentSpace][skinning][extraSets]);
}

}  // namespace RuZiv
