#include "library/model/d3d9/RzModelD3D9_Shapes.h"

#include <cstring>
#include <vector>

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
    for (int i = 0; i < list.vertexCount; ++i)
      ModelD3D9_WriteVertex(base, list, i, mesh.workingVertices + 6 * list.vertexIndices[i],
                            static_cast<std::uint8_t*>(locked) + i * stride);
    GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(buffer, 0);
    return;
  }
  if (own.deviceBuffer != nullptr) return;
  void* copy = PositionCopy(list, own);
  if (copy == nullptr) return;
  for (int i = 0; i < list.vertexCount; ++i)
    std::memcpy(ModelD3D9_PositionIn(list, copy, i), mesh.workingVertices + 6 * list.vertexIndices[i],
                3 * sizeof(float));
}

}  // namespace

int MDL_D3D9_UpdateShapes(ObjectHandle handle) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr) return -1;
  if (model->shapesDirty == 0) return 0;
  model->shapesDirty = 0;
  const ModelBaseHandleData* base = model->base;
  for (int m = 0; m < base->meshCount; ++m) {
    ModelMesh& mesh = model->meshes[m];
    if (base->meshes[m].hasShapes && mesh.frame->shapeDirty) Model_ResetShapeVertices(base, mesh);
  }
  std::vector<int> processed;
  for (int f = 0; f < base->frameCount; ++f) {
    ModelFrame& frame = model->frames[f];
    if (base->frames[f].shapeCount == 0 || frame.shapeDirty == 0) continue;
    frame.shapeDirty = 0;
    processed.push_back(f);
    if (model->shapesOff == 0) Model_AccumulateShapes(model, f);
  }
  for (const int f : processed) {
    const ModelBaseFrame& frame = base->frames[f];
    for (int m = frame.firstMesh; m < frame.firstMesh + frame.meshCount; ++m) {
      const ModelBaseMesh& baseMesh = base->meshes[m];
      if (!baseMesh.hasShapes || model->meshes[m].workingVertices == nullptr) continue;
      for (int l = baseMesh.firstTriangleList; l < baseMesh.firstTriangleList + baseMesh.triangleListCount; ++l)
        Upload(base, model->meshes[m], base->triangleLists[l], model->triangleLists[l]);
    }
  }
  return 0;
}

}  // namespace RuZiv
