// The device objects of every handle that owns some: released before a
// device reset or mode change, made again on the new device. Graphs get
// new textures (their pixels come back through the front end's restore),
// shadow maps new textures and depth, vertex and index buffers new
// buffers filled from their kept elements, shaders new objects from their
// kept code.

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphRestore.h"

namespace RuZiv {

namespace {

// Runs `step` on the entry of every handle of the type, lowest index
// first, each after its pending jobs.
template <typename Entry, typename Step>
void ForEachEntry(int type, Step step) {
  const HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized == 0) return;
  for (int index = record.lowestIndex; index <= record.highestIndex && index < record.maximum; ++index) {
    HandleEntryHeader* entry = record.slots[index];
    if (entry == nullptr) continue;
    Handle_WaitAsync(entry->handle);
    // The wait may have ended in the handle's deletion.
    entry = record.slots[index];
    if (entry != nullptr) step(reinterpret_cast<Entry*>(entry));
  }
}

struct BufferKind {
  int type;
  d3d11::UINT bind;
  const char16_t* failure;
};

const BufferKind kVertexBuffers = {kHandleType_VertexBuffer, d3d11::D3D11_BIND_VERTEX_BUFFER,
                                   u"頂点バッファハンドル用の頂点バッファの作成に失敗しました\n"};
const BufferKind kIndexBuffers = {kHandleType_IndexBuffer, d3d11::D3D11_BIND_INDEX_BUFFER,
                                  u"インデックスバッファハンドル用のインデックスバッファの作成に失敗しました\n"};

void CreateBuffers(const BufferKind& kind) {
  ForEachEntry<BufferHandleEntry>(kind.type, [&kind](BufferHandleEntry* buffer) {
    if (buffer->buffer != nullptr) return;
    if (Graphics_D3D11_Buffer_CreateObject(buffer, kind.bind) < 0) {
      Log_Add(kind.failure);
      return;
    }
    if (buffer->contents != nullptr) Graphics_D3D11_BufferSetData(buffer, 0, buffer->contents, buffer->capacity);
  });
}

}  // namespace

int Graphics_D3D11_Buffer_CreateObject(BufferHandleEntry* buffer, unsigned int bind) {
  const long long bytes = static_cast<long long>(buffer->capacity) * buffer->elementSize;
  if (bytes <= 0 || bytes > 0x7FFFFFFFLL) return -1;
  d3d11::D3D11_BUFFER_DESC desc{};
  desc.ByteWidth = static_cast<d3d11::UINT>(bytes);
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = bind;
  if (GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &buffer->buffer) != win32::S_OK) {
    buffer->buffer = nullptr;
    return -1;
  }
  return 0;
}

int Graphics_D3D11_ReleaseAllHandleObjects() {
  Graphics_Graph_ReleaseDeviceTextures();
  ForEachEntry<ShadowMapEntry>(kHandleType_ShadowMap, &Graphics_D3D11_ReleaseShadowMap);
  ForEachEntry<BufferHandleEntry>(kHandleType_VertexBuffer, &Graphics_D3D11_ReleaseBuffer);
  ForEachEntry<BufferHandleEntry>(kHandleType_IndexBuffer, &Graphics_D3D11_ReleaseBuffer);
  Graphics_D3D11_ShaderHandles_ReleaseObjects();
  Graphics_D3D11_StateCache_ForgetBindings();
  return 0;
}

int Graphics_D3D11_CreateAllHandleObjects() {
  Graphics_Graph_RecreateDeviceTextures();
  ForEachEntry<ShadowMapEntry>(kHandleType_ShadowMap,
                               [](ShadowMapEntry* map) { Graphics_D3D11_ShadowMap_CreateTexture(map, 0); });
  CreateBuffers(kVertexBuffers);
  CreateBuffers(kIndexBuffers);
  Graphics_D3D11_ShaderHandles_CreateObjects();
  return 0;
}

}  // namespace RuZiv
