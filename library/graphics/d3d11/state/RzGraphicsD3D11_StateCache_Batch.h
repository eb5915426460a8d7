#pragma once
// The 2D drawing's pending batch: one 64 KiB dynamic vertex buffer that
// stays mapped between draws. Every 2D primitive appends its vertices to it
// and the batch goes out as one Draw when something that changes its look
// changes, when its topology or vertex layout changes, or when it is full.

#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

// 2D vertices: positions in render-target pixels, rhw always 1.0, the
// colour four bytes in the device's vertex-colour order.
struct Vertex2DNoTex {
  float x, y, z, rhw;
  unsigned int colour;
};
struct Vertex2D {
  float x, y, z, rhw;
  unsigned int colour;
  float u, v;
};
struct Vertex2DBlendTex {
  float x, y, z, rhw;
  unsigned int colour;
  // Not written by the 2D draws.
  unsigned int colour2;
  float blendU, blendV;
  float u, v;
};
static_assert(sizeof(Vertex2DNoTex) == 20);
static_assert(sizeof(Vertex2D) == 28);
static_assert(sizeof(Vertex2DBlendTex) == 40);

inline constexpr int kD3D11DrawVertexBufferBytes = 64 * 1024;
// Texture modes of the batch: they are also the standard layout numbers.
inline constexpr int kD3D11BatchNoTexture = 0;
inline constexpr int kD3D11BatchOneTexture = 1;
inline constexpr int kD3D11BatchBlendTexture = 2;

struct D3D11DrawBatch {
  // The packed colour of the next 2D vertices.
  unsigned int drawColour;
  // The mapped buffer's memory (null while unmapped) and the write position.
  unsigned char* start;
  unsigned char* write;
  // Vertices appended since the last flush.
  int vertexCount;
  // 0: screen-space 2D (the only kind the 2D draws use).
  int vertexKind;
  // kD3D11Batch*; set by the 2D shader setup.
  int textureMode;
  // D3D11_PRIMITIVE_TOPOLOGY_LINELIST or _TRIANGLELIST.
  int topology;
  // 1: the next flush drops the vertices without drawing.
  int skip;
};

extern D3D11DrawBatch g_D3D11DrawBatch;
// The dynamic vertex buffer of 2D drawing (64 KiB).
extern d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer;

// Makes the dynamic 2D vertex buffer, logged. 0 or -1.
int Graphics_D3D11_DrawVertexBuffer_Create();
// Releases it and forgets the mapping and the pending vertices.
void Graphics_D3D11_DrawVertexBuffer_Release();
// Starts an empty batch: the buffer mapped with discard when it exists,
// the write position back at its start.
void Graphics_D3D11_DrawBatch_Reset();

// The standard layout the batch's vertices have now (its kind and texture
// mode), its stride and how many vertices of it the buffer holds.
int Graphics_D3D11_Batch_Layout();
int Graphics_D3D11_Batch_Stride();
int Graphics_D3D11_Batch_Capacity(int layout);

// Draws and empties the pending batch and maps the buffer again with
// discard. `nextKind` (-1 keeps it) becomes the vertex kind; a non-zero
// `loaderThread` runs the flush on the main thread. 0, -1 without a device.
int Graphics_D3D11_FlushBatch(int nextKind, int loaderThread);

// Room for `count` vertices of `topology`: flushes first (and takes the
// topology) when the batch holds another kind or topology or would reach
// its capacity, and flushes a waiting model draw. Returns where the
// vertices go, or null when the buffer is not mapped (nothing may be
// written then). Graphics_D3D11_Batch_Commit then counts them.
unsigned char* Graphics_D3D11_Batch_Reserve(int count, int topology);
void Graphics_D3D11_Batch_Commit(int count);

// The packed draw colour from the front end's tint, blend mode and blend
// parameter: alpha << 24 | 0x00RRGGBB.
unsigned int Graphics_D3D11_GetDiffuseColor();

}  // namespace RuZiv
