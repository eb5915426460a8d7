#include "library/model/d3d9/RzModelD3D9_Shapes.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelShapeWork.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"

namespace RuZiv {

namespace {

// Bytes between the position records of a list's position copy.
int PositionRecordBytes(const ModelBaseTriangleList& list) {
  switch (list.vertexType) {
    case 0:
      return static_cast<int>(sizeof(ModelPositionRigid));
    case 1:
      return static_cast<int>(sizeof(ModelPositionSkin4));
    case 2:
      return static_cast<int>(sizeof(ModelPositionSkin8));
    default:
      return list.positionStride;
  }
}

// Where the position sits within one record of the list.
std::size_t PositionOffset(const ModelBaseTriangleList& list) {
  switch (list.vertexType) {
    case 1:
      return offsetof(ModelPositionSkin4, position);
    case 2:
      return offsetof(ModelPositionSkin8, position);
    default:
      return 0;
  }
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
  if (own.deviceBuffer != nullptr || own.systemCopy == nullptr) return;
  std::uint8_t* records = ModelD3D9_PositionRecords(own.systemCopy);
  const int bytes = PositionRecordBytes(list);
  const std::size_t at = PositionOffset(list);
  for (int i = 0; i < list.vertexCount; ++i)
    std::memcpy(records + static_cast<std::size_t>(i) * bytes + at, mesh.workingVertices + 6 * list.vertexIndices[i],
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
