/*
 * Keeps one dynamic vertex buffer and one dynamic index buffer, and replaces either when a caller
 * needs more room than it has. Both go through the same Setup and Release, which take a BufferKind
 * naming the record, bind flag and failure message to use. A replacement starts without the old
 * contents, so the size has to be set up before the buffer is filled. Buffer and size stay in
 * step: a null buffer has size 0.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

D3D11CommonBuffer g_D3D11CommonVertexBuffer;
D3D11CommonBuffer g_D3D11CommonIndexBuffer;

namespace {

constexpr int kHeadroom = 16384;

struct BufferKind {
  D3D11CommonBuffer* common;
  unsigned bind;
  const char16_t* failure;
};

const BufferKind kVertex = {&g_D3D11CommonVertexBuffer, d3d11::D3D11_BIND_VERTEX_BUFFER,
                            u"汎用描画用の頂点バッファの作成に失敗しました( サイズ %d byte )\n"};
const BufferKind kIndex = {&g_D3D11CommonIndexBuffer, d3d11::D3D11_BIND_INDEX_BUFFER,
                           u"汎用描画用のインデックスバッファの作成に失敗しました( サイズ %d byte )\n"};

void Release(const BufferKind& kind) {
  D3D11CommonBuffer& common = *kind.common;
  if (common.buffer != nullptr) {
    // The cache must not hand a released buffer to the device again.
    D3D11StateCache& cache = g_D3D11StateCache;
    if (cache.vertexBuffer == common.buffer) cache.vertexBuffer = nullptr;
    if (cache.indexBuffer == common.buffer) cache.indexBuffer = nullptr;
    GraphicsApi_ID3D11Buffer_Release(common.buffer);
  }
  common.buffer = nullptr;
  common.size = 0;
}

int Setup(const BufferKind& kind, int minimumSize) {
  D3D11CommonBuffer& common = *kind.common;
  if (common.buffer != nullptr && common.size >= minimumSize) return 0;
  Release(kind);
  // The sum is made in 64 bits so that a minimumSize near the int limit cannot overflow. A
  // minimumSize of 100 gives 16484, rounded up to 16496; zero or a negative size gives 16384.
  const long long wanted =
      (static_cast<long long>(minimumSize > 0 ? minimumSize : 0) + kHeadroom + 15) / 16 * 16;
  const int size = static_cast<int>(wanted);
  const d3d11::D3D11_BUFFER_DESC desc = {static_cast<win32::UINT>(size),
                                         d3d11::D3D11_USAGE_DYNAMIC,
                                         kind.bind,
                                         d3d11::D3D11_CPU_ACCESS_WRITE,
                                         0,
                                         0};
  // A size that does not fit is refused before the device is asked. The record then stays null
  // with size 0, so the next call tries again.
  if (wanted > 0x7FFFFFF0LL ||
      GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &common.buffer) != win32::S_OK) {
    common.buffer = nullptr;
    Log_Printf(kind.failure, size);
    return -1;
  }
  common.size = size;
  return 0;
}

}  // namespace

int Graphics_D3D11_CommonVertexBuffer_Setup(int minimumSize) { return Setup(kVertex, minimumSize); }
int Graphics_D3D11_CommonIndexBuffer_Setup(int minimumSize) { return Setup(kIndex, minimumSize); }

int Graphics_D3D11_CommonVertexBuffer_Release() {
  Release(kVertex);
  return 0;
}

int Graphics_D3D11_CommonIndexBuffer_Release() {
  Release(kIndex);
  return 0;
}

}  // namespace RuZiv
