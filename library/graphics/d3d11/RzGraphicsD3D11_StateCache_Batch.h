#pragma once
// The 2D drawing's dynamic vertex buffer and where the next vertices go.

#include "platform/directx/d3d11.h"

namespace RuZiv {

struct D3D11DrawBatch {
  // The packed colour of the next 2D vertices.
  unsigned int drawColour;
  // The mapped buffer's memory and the write position.
  unsigned char* start;
  unsigned char* write;
  int vertexCount;
};

extern D3D11DrawBatch g_D3D11DrawBatch;
// The dynamic vertex buffer of 2D drawing (64 KiB).
extern d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer;

// Makes the dynamic 2D vertex buffer. 0 or -1.
int Graphics_D3D11_DrawVertexBuffer_Create();
void Graphics_D3D11_DrawVertexBuffer_Release();
// Starts an empty batch: the buffer mapped with discard when it exists,
// the write position back at its start.
void Graphics_D3D11_DrawBatch_Reset();

}  // namespace RuZiv
