#pragma once
// The general-purpose dynamic vertex and index buffers that direct draws
// and the transfer pass fill with discard mapping. They grow with 16 KiB of
// headroom and are never shrunk.

#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

struct D3D11CommonBuffer {
  d3d11::ID3D11Buffer* buffer;
  int size;
};
extern D3D11CommonBuffer g_D3D11CommonVertexBuffer;
extern D3D11CommonBuffer g_D3D11CommonIndexBuffer;

// Makes sure the buffer holds at least `minimumSize` bytes: nothing when it
// does, else a new buffer of (minimumSize + 16384) bytes rounded up to a
// multiple of 16. 0; -1 (logged) when it cannot be made.
int Graphics_D3D11_CommonVertexBuffer_Setup(int minimumSize);
int Graphics_D3D11_CommonIndexBuffer_Setup(int minimumSize);
int Graphics_D3D11_CommonVertexBuffer_Release();
int Graphics_D3D11_CommonIndexBuffer_Release();

}  // namespace RuZiv
