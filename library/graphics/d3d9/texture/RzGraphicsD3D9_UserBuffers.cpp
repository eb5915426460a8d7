// Direct3D 9's side of the front end's vertex and index buffer handles: a
// write-only buffer in the default pool per handle, written by locking the
// range of the elements, released before the device goes and made again
// (from the handle's kept elements) on the new one.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// Position, normal, diffuse and specular colour, two texture coordinates.
constexpr win32::DWORD kFixedLayoutFvf =
    d3d9::D3DFVF_XYZ | d3d9::D3DFVF_NORMAL | d3d9::D3DFVF_DIFFUSE | d3d9::D3DFVF_SPECULAR | d3d9::D3DFVF_TEX2;

void Release(auto*& object) {
  if (object == nullptr) return;
  GraphicsApi_IUnknown_Release(object);
  object = nullptr;
}

// Locks bytes [first, first + count) elements of `object`, copies them in
// and unlocks. A buffer not made (yet) has nothing to write into.
template <typename Buffer>
int WriteElements(Buffer* object, const BufferHandleEntry* buffer, int first, const void* data, int count,
                  const char16_t* lockFailure) {
  if (object == nullptr || count <= 0) return 0;
  const auto offset = static_cast<win32::UINT>(first) * static_cast<win32::UINT>(buffer->elementSize);
  const auto bytes = static_cast<win32::UINT>(count) * static_cast<win32::UINT>(buffer->elementSize);
  void* locked = nullptr;
  if (GraphicsApi_IDirect3DVertexBuffer9_Lock(object, offset, bytes, &locked, 0) < 0 || locked == nullptr) {
    Log_Add(lockFailure);
    return -1;
  }
  std::memcpy(locked, data, bytes);
  GraphicsApi_IDirect3DVertexBuffer9_Unlock(object);
  return 0;
}

}  // namespace

int Graphics_D3D9_Buffer_CreateObject(BufferHandleEntry* buffer, int handleType) {
  if (g_D3D9Device == nullptr || buffer == nullptr) return -1;
  const long long bytes = static_cast<long long>(buffer->capacity) * buffer->elementSize;
  if (bytes <= 0 || bytes > 0x7FFFFFFFLL) return -1;
  const auto length = static_cast<win32::UINT>(bytes);
  if (handleType == kHandleType_VertexBuffer) {
    if (buffer->d3d9VertexBuffer != nullptr) return 0;
    const win32::DWORD fvf = buffer->layout == kBufferLayoutFixed ? kFixedLayoutFvf : 0;
    if (GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(length, d3d9::D3DUSAGE_WRITEONLY, fvf,
                                                              d3d9::D3DPOOL_DEFAULT,
                                                              &buffer->d3d9VertexBuffer, nullptr, 0) < 0) {
      buffer->d3d9VertexBuffer = nullptr;
      return -1;
    }
    return 0;
  }
  if (handleType == kHandleType_IndexBuffer) {
    if (buffer->d3d9IndexBuffer != nullptr) return 0;
    const int format = buffer->layout == kBufferLayoutIndex16 ? d3d9::D3DFMT_INDEX16 : d3d9::D3DFMT_INDEX32;
    if (GraphicsApi_IDirect3DDevice9_CreateIndexBuffer_ASync(length, d3d9::D3DUSAGE_WRITEONLY, format,
                                                             d3d9::D3DPOOL_DEFAULT, &buffer->d3d9IndexBuffer,
                                                             nullptr, 0) < 0) {
      buffer->d3d9IndexBuffer = nullptr;
      return -1;
    }
    return 0;
  }
  return -1;
}

int Graphics_D3D9_VertexBufferSetData(BufferHandleEntry* buffer, int first, const void* data, int count) {
  if (g_D3D9Device == nullptr || buffer == nullptr) return -1;
  return WriteElements(buffer->d3d9VertexBuffer, buffer, first, data, count,
                       u"頂点バッファのロックに失敗しました\n");
}

int Graphics_D3D9_IndexBufferSetData(BufferHandleEntry* buffer, int first, const void* data, int count) {
  if (g_D3D9Device == nullptr || buffer == nullptr) return -1;
  return WriteElements(buffer->d3d9IndexBuffer, buffer, first, data, count,
                       u"インデックスバッファのロックに失敗しました\n");
}

int Graphics_D3D9_ReleaseBuffer(BufferHandleEntry* buffer) {
  if (buffer == nullptr) return 0;
  Release(buffer->d3d9VertexBuffer);
  Release(buffer->d3d9IndexBuffer);
  return 0;
}

}  // namespace RuZiv
