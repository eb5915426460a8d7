#pragma once
// The Direct3D 9 model renderer's storage: the triangle lists of a base
// packed by vertex group into shared device vertex/index buffer chunks
// (below 393,216 vertices and 786,432 indices each), written once per
// device; and each model's dynamic vertex buffers for lists of meshes
// deformed by shapes.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

// A chunk's device objects (format code 0 when its layout needs a vertex
// declaration); they live in the chunk's own allocation.
struct ModelD3D9DeviceObjects {
  std::uint32_t formatCode;
  d3d9::IDirect3DVertexBuffer9* vertexBuffer;
  d3d9::IDirect3DIndexBuffer9* indexBuffer;
};

struct ModelD3D9BufferChunk {
  std::int32_t vertexCount;
  std::int32_t indexCount;
  // The locked memory while the chunk is being filled.
  std::uint8_t* vertices;
  std::uint16_t* indices;
  std::int32_t vertexStride;
  ModelD3D9DeviceObjects* objects;
  ModelD3D9BufferChunk* next;
  ModelD3D9BufferChunk* previous;
  ModelD3D9DeviceObjects objectStore;
};

inline constexpr int kModelD3D9ChunkIndexLimit = 0xC0000;
inline constexpr int kModelD3D9ChunkVertexLimit = 0x60000;

// Whether the renderer may use device buffers: hardware drawing, and a
// device made for mixed vertex processing (vertex and pixel shader 2.0 at
// creation) or with vertex shader 2.0 in its caps.
bool ModelD3D9_DeviceCapable();
// Whether the back end draws with programmable shaders.
bool ModelD3D9_ShadersInUse();
// Whether a list may have a per-model dynamic buffer on this device.
bool ModelD3D9_ListQualifies(const ModelBaseTriangleList& list);
// Whether the list's chunk holds both device objects.
bool ModelD3D9_HasCompleteChunk(const ModelBaseTriangleList& list);

// Building steps 3 and 4: every list's chunk and starts; the chunks hold
// no device objects yet. False when memory ran out.
bool ModelD3D9_PlaceLists(ModelBaseHandleData* base);
// Unlocks, releases and frees every chunk of the base, zeroes the group
// tables and clears every list's placement.
void ModelD3D9_DropChunks(ModelBaseHandleData* base, int async);

// 0 done or nothing to do; -1 bad handle or a failed device call (then
// nothing of the base's buffers is left).
int MDL_D3D9_CreateBaseBuffers(ObjectHandle base, int flag, int async);
// 0 (also when nothing was built); -1 bad handle.
int MDL_D3D9_ReleaseBaseBuffers(ObjectHandle base);
// Frees the list's fixed-function vertex images. 0.
int MDL_D3D9_ReleaseBaseData(ModelBaseTriangleList* list);

// 0; -1 when the model layer is not initialised or for a bad handle.
int MDL_D3D9_CreateModelBuffers(ObjectHandle model, int async);
// 0; -1 bad handle (no wait for a pending load).
int MDL_D3D9_ReleaseModelBuffers(ObjectHandle model);

}  // namespace RuZiv
