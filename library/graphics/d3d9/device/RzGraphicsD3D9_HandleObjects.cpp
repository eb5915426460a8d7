// Every handle's device objects around a device re-creation: released
// (each handle's asynchronous jobs waited for first, so no loader thread
// fills an object that is going) before the old device goes, and made
// again on the new one. The graphs' pixels come back later, from the
// restore run of the screen-mode change.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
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

// A shader's device object from its kept code; left without one when the
// device refuses it.
void CreateShaderObject(ShaderHandleEntry* shader) {
  if (shader->deviceShader != nullptr || shader->code == nullptr) return;
  const auto* code = reinterpret_cast<const win32::DWORD*>(shader->code);
  if (shader->kind == kShaderKindVertex) {
    d3d9::IDirect3DVertexShader9* made = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreateVertexShader(code, &made) == win32::S_OK)
      shader->deviceShader = made;
  } else if (shader->kind == kShaderKindPixel) {
    d3d9::IDirect3DPixelShader9* made = nullptr;
    if (GraphicsApi_IDirect3DDevice9_CreatePixelShader(code, &made) == win32::S_OK)
      shader->deviceShader = made;
  }
}

void ReleaseShaderObject(ShaderHandleEntry* shader) {
  if (shader->deviceShader != nullptr)
    GraphicsApi_IUnknown_Release(static_cast<win32::IUnknown*>(shader->deviceShader));
  shader->deviceShader = nullptr;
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
  ForEachSettledEntry<ShaderHandleEntry>(kHandleType_Shader, ReleaseShaderObject);
  // Every memory texture and memory surface of the transfer tables.
  Graphics_D3D9_ReleaseGraphCaches();
  return 0;
}

int Graphics_D3D9_CreateAllHandleObjects() {
  Graphics_Graph_RecreateDeviceTextures();
  ForEachSettledEntry<ShadowMapEntry>(
      kHandleType_ShadowMap, [](ShadowMapEntry* map) { Graphics_D3D9_ShadowMap_CreateTexture(map, 0); });
  // (Vertex and index buffers keep no data of their own for this device
  // and nothing in the program makes them: there is none to make again.)
  ForEachSettledEntry<ShaderHandleEntry>(kHandleType_Shader, CreateShaderObject);
  return 0;
}

}  // namespace RuZiv
