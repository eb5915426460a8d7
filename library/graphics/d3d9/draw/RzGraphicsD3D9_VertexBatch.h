#pragma once
// The Direct3D 9 2D/3D vertex batch: four static vertex areas, one per
// vertex set and kind, into which consecutive draws that share their
// settings write their vertices; one DrawPrimitiveUP draws them all.

#include <cstdint>

#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

// Vertex sets: 0 screen-space 2D (x, y, z, rhw), 1 3D (x, y, z).
inline constexpr int kD3D9VertexSets = 2;
// Kinds: 0 untextured, 1 textured, 2 blend-textured (2D only).
inline constexpr int kD3D9VertexKindsPerSet = 3;

struct D3D9VertexLayout {
  d3d9::DWORD fvf;
  int stride;
  // Bytes of the area and the vertices it holds.
  int areaBytes;
  int capacity;
};
// By set and kind; set 1 kind 2 does not exist (stride 0).
extern const D3D9VertexLayout kD3D9VertexLayouts[kD3D9VertexSets][kD3D9VertexKindsPerSet];
// The ten standard vertex types, by index.
extern const d3d9::DWORD kD3D9StandardFvf[10];

struct D3D9VertexBatch {
  // 0xAARRGGBB, the diffuse colour of 2D vertices.
  std::uint32_t drawColour;
  int vertexSet;
  int vertexKind;
  // D3DPRIMITIVETYPE 1-6.
  int primitiveType;
  int vertexCount;
  unsigned char* write;
  // 1: the next flush throws the vertices away.
  int skip;
};
extern D3D9VertexBatch g_D3D9VertexBatch;

// Fills the constant parts of every area (z 0, rhw 1, the wide vertex's
// second colour) and points the batch at the start of area (0, 0).
void Graphics_D3D9_VertexBatch_Prepare();
// The start of the area of (set, kind).
unsigned char* Graphics_D3D9_VertexBatch_Area(int set, int kind);
// The vertex-type index of (set, kind): 1-3 for 2D, 5-6 for 3D.
int Graphics_D3D9_VertexTypeIndex(int set, int kind);
// Points the write pointer at the start of the area of (current set, kind)
// and makes `kind` current.
void Graphics_D3D9_VertexBatch_UseKind(int kind);
// The number of primitives `vertices` vertices make for a primitive type.
int Graphics_D3D9_PrimitiveCount(int primitiveType, int vertices);

// Clears the vertex declaration and sets the format of a standard vertex
// type through the state cache. Its result.
int Graphics_D3D9_SetVertexFormatForDraw(int vertexTypeIndex);

// Room for `count` vertices of `primitiveType` in vertex set `set`: a
// batch of another set or type, or one that would overflow, is flushed
// first. The write position, or null without a device.
unsigned char* Graphics_D3D9_VertexBatch_Reserve(int set, int primitiveType, int count);
void Graphics_D3D9_VertexBatch_Commit(int count);

// The packed draw colour from the front end's tint, blend mode and
// parameter.
std::uint32_t Graphics_D3D9_GetDiffuseColor();

}  // namespace RuZiv
