/*
 * Gives Model_UpdateShapes a callback that carries a shaped mesh's working vertices into the data
 * one triangle list draws from. A qualifying list with its own device buffer has every vertex
 * rewritten under a discard lock. A list without a buffer has its positions written into a private
 * copy of the base records, made on first need and then kept in the list. A failed lock or
 * allocation leaves that list as it was.
 */
#include "library/model/d3d9/RzModelD3D9_Shapes.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelShapeWork.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"

namespace RuZiv {

namespace {

// The model's copy of the list's position records, made from them when
// the list first needs one; null when memory ran out.
void* PositionCopy(const ModelBaseTriangleList& list, ModelTriangleList& own) {
  if (own.systemCopy != nullptr) return own.systemCopy;
  const std::size_t bytes = ModelD3D9_PositionCopyBytes(list);
  own.systemCopy = Memory_Alloc(bytes, __FILE__, __LINE__);
  if (own.systemCopy == nullptr) return nullptr;
  // The copy is 15 bytes shorter than the allocation, which leaves ModelD3D9_PositionRecords room
  // to place the records up to 15 bytes past the start of the block.
  std::memcpy(ModelD3D9_PositionRecords(own.systemCopy), ModelD3D9_PositionRecords(list.positions), bytes - 15);
  return own.systemCopy;
}

// Step 4 for one list of a shaped mesh.
void Upload(const ModelBaseHandleData* base, const ModelMesh& mesh, const ModelBaseTriangleList& list,
            ModelTriangleList& own) {
  if (own.deviceBuffer != nullptr && ModelD3D9_ListQualifies(list) && list.d3d9Chunk != nullptr) {
    auto* buffer = static_cast<d3d9::IDirect3DVertexBuffer9*>(own.deviceBuffer);
    void* locked = nullptr;
    if (GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(buffer, 0, 0, &locked, d3d9::D3DLOCK_DISCARD, 0) !=
        win32::S_OK)
      return;
    const int stride = list.d3d9Chunk->vertexStride;
    // A discard lock gives no old contents back, so every vertex has to be written, unchanged ones
    // too. A working vertex takes six floats: index 5 starts at float 30.
    for (int i = 0; i < list.vertexCount; ++i)
      ModelD3D9_WriteVertex(base, list, i, mesh.workingVertices + 6 * list.vertexIndices[i],
                            static_cast<std::uint8_t*>(locked) + i * stride);
    GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(buffer, 0);
    return;
  }
  // Reached with a buffer only when the list does not qualify or has no chunk; the position copy
  // is for lists without a buffer.
  if (own.deviceBuffer != nullptr) return;
  void* copy = PositionCopy(list, own);
  if (copy == nullptr) return;
  // Only the first three of the six floats, the position, go into the copy.
  for (int i = 0; i < list.vertexCount; ++i)
    std::memcpy(ModelD3D9_PositionIn(list, copy, i), mesh.workingVertices + 6 * list.vertexIndices[i],
                3 * sizeof(float));
}

}  // namespace

int MDL_D3D9_UpdateShapes(ObjectHandle handle) { return Model_UpdateShapes(handle, Upload); }

}  // namespace RuZiv
