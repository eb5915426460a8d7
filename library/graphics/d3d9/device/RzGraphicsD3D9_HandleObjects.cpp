// Every handle's device objects around a device re-creation: released
// (each handle's asynchronous jobs waited for first, so no loader thread
// fills an object that is going) before the old device goes, and made
// again on the new one. The graphs' pixels come back later, from the
// restore run of the screen-mode change; the buffers' elements from the
// copy each handle keeps.

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/graph/RzGraphRestore.h"

namespace RuZiv {

namespace {

// Calls `step` with every live entry of `type`, after waiting for the
// entry's asynchronous jobs (an entry a failed job deleted is skipped).
template <typename Entry, typename Step>
void ForEachSettledEntry(int type, Step step) {
  const HandleTypeRecord& record = g_HandleTypeTable[type];
  if (record.initialized == 0) return;
  for (int index = record.lowestIndex; index <= record.highestIndex && index < record.maximum; ++index) {
    HandleEntryHeader* entry = record.slots[index];
    if (entry == nullptr) continue;
    const ObjectHandle handle = entry->handle;
    if (Handle_WaitAsync(handle) != 0 || Handle_Lookup(handle) != entry) continue;
    step(reinterpret_cast<Entry*>(entry));
  }
}

struct BufferKind {
  int type;
  int (*fill)(BufferHandleEntry*, int, const void*, int);
  const char16_t* failure;
};

const BufferKind kVertexBuffers = {kHandleType_VertexBuffer, &Graphics_D3D9_VertexBufferSetData,
                                   u"頂点バッファの作成に失敗しました\n"};
const BufferKind kIndexBuffers = {kHandleType_IndexBuffer, &Graphics_D3D9_IndexBufferSetData,
                                  u"インデックスバッファの作成に失敗しました\n"};

// Each buffer of the kind made again and filled from its kept elements; one
// the device refuses stays without (its handle stays valid).
void CreateBuffers(const BufferKind& kind) {
  ForEachSettledEntry<BufferHandleEntry>(kind.type, [&kind](BufferHandleEntry* buffer) {
    if (Graphics_D3D9_Buffer_CreateObject(buffer, kind.type) < 0) {
      Log_Add(kind.failure);
      return;
    }
    if (buffer->contents != nullptr) kind.fill(buffer, 0, buffer->contents, buffer->capacity);
  });
}

}  // namespace

int Graphics_D3D9_ReleaseAllHandleObjects() {
  ForEachSettledEntry<HandleEntryHeader>(kHandleType_Graph, [](HandleEntryHeader*) {});
  // Each graph's textures, each shared original once; a movie's frame
  // surface is marked for upload again.
  Graphics_Graph_ReleaseDeviceTextures();
  ForEachSettledEntry<ShadowMapEntry>(kHandleType_ShadowMap, Graphics_D3D9_ReleaseShadowMap);
  ForEachSettledEntry<BufferHandleEntry>(kHandleType_VertexBuffer, Graphics_D3D9_ReleaseBuffer);
  ForEachSettledEntry<BufferHandleEntry>(kHandleType_IndexBuffer, Graphics_D3D9_ReleaseBuffer);
  ForEachSettledEntry<ShaderHandleEntry>(kHandleType_Shader, Graphics_D3D9_ReleaseShader);
  // The transfer tables' objects; the entries a transfer still holds keep
  // their place and get a new object on the new device.
  Graphics_D3D9_MemoryPools_ReleaseForDeviceChange();
  return 0;
}

int Graphics_D3D9_CreateAllHandleObjects() {
  Graphics_D3D9_MemoryPools_CreateInUse();
  Graphics_Graph_RecreateDeviceTextures();
  ForEachSettledEntry<ShadowMapEntry>(
      kHandleType_ShadowMap, [](ShadowMapEntry* map) { Graphics_D3D9_ShadowMap_CreateTexture(map, 0); });
  // Buffers are drawn from only by vertex shaders or mixed processing.
  if (g_D3D9DeviceInfo.mixedVertexProcessing != 0 || g_D3D9DeviceInfo.vertexShader20 != 0) {
    CreateBuffers(kVertexBuffers);
    CreateBuffers(kIndexBuffers);
  }
  ForEachSettledEntry<ShaderHandleEntry>(kHandleType_Shader, Graphics_D3D9_MakeShaderAgain);
  return 0;
}

}  // namespace RuZiv
