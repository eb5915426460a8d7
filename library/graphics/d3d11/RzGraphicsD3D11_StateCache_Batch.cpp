/*
 * Keeps one dynamic vertex buffer mapped for CPU writes while 2D vertices collect in it. Create
 * only makes the buffer; DrawBatch_Reset is what maps it and points start and write at its memory.
 * A non-null start doubles as the mark that the buffer is mapped, so Unmap can be called at any
 * time. Both Reset and Release go through Unmap first, which also clears the pointers into memory
 * that is no longer mapped.
 */
#include "library/graphics/d3d11/RzGraphicsD3D11_StateCache_Batch.h"

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

D3D11DrawBatch g_D3D11DrawBatch = {};
d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer = nullptr;

namespace {

constexpr unsigned int kDrawVertexBufferBytes = 64 * 1024;
// All four bytes are 255, so the value is opaque white in whichever order the channels are packed.
constexpr unsigned int kWhite = 0xFFFFFFFFu;

void Unmap() {
  if (g_D3D11DrawVertexBuffer != nullptr && g_D3D11DrawBatch.start != nullptr)
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(g_D3D11DrawVertexBuffer, 0, 0);
  g_D3D11DrawBatch.start = g_D3D11DrawBatch.write = nullptr;
}

}  // namespace

int Graphics_D3D11_DrawVertexBuffer_Create() {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  const d3d11::D3D11_BUFFER_DESC desc = {kDrawVertexBufferBytes,
                                         d3d11::D3D11_USAGE_DYNAMIC,
                                         d3d11::D3D11_BIND_VERTEX_BUFFER,
                                         d3d11::D3D11_CPU_ACCESS_WRITE,
                                         0,
                                         0};
  if (GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &g_D3D11DrawVertexBuffer) != win32::S_OK) {
    g_D3D11DrawVertexBuffer = nullptr;
    return -1;
  }
  return 0;
}

void Graphics_D3D11_DrawVertexBuffer_Release() {
  Unmap();
  if (g_D3D11DrawVertexBuffer != nullptr) GraphicsApi_ID3D11Buffer_Release(g_D3D11DrawVertexBuffer);
  g_D3D11DrawVertexBuffer = nullptr;
  g_D3D11DrawBatch.vertexCount = 0;
}

void Graphics_D3D11_DrawBatch_Reset() {
  Unmap();
  g_D3D11DrawBatch.vertexCount = 0;
  g_D3D11DrawBatch.drawColour = kWhite;
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  // Without a buffer or a mapping, start and write stay null, while the count and colour are
  // already reset.
  if (g_D3D11DrawVertexBuffer == nullptr ||
      GraphicsApi_ID3D11DeviceContext_Map(g_D3D11DrawVertexBuffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0,
                                          &mapped) != win32::S_OK)
    return;
  g_D3D11DrawBatch.start = g_D3D11DrawBatch.write = static_cast<unsigned char*>(mapped.pData);
}

}  // namespace RuZiv
