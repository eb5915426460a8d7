// Each model's own dynamic vertex buffers: one per triangle list of a
// mesh deformed by shapes, made when its base's buffers are built and
// rewritten whole by the shape update; released with the position copies
// the shape update made for lists without one.
#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"

namespace RuZiv {

namespace {

ModelHandleData* ModelWithoutWait(ObjectHandle handle) {
  if (handle < 0 || ((handle & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Model) return nullptr;
  return reinterpret_cast<ModelHandleData*>(Handle_Lookup(handle));
}

}  // namespace

bool ModelD3D9_ListQualifies(const ModelBaseTriangleList& list) {
  if (list.vertexType == 0) return ModelD3D9_DeviceCapable();
  return ModelD3D9_ShadersInUse();
}

int MDL_D3D9_CreateModelBuffers(ObjectHandle handle, int async) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = async == 0 ? Model_LookupModel(handle) : ModelWithoutWait(handle);
  if (model == nullptr || model->base == nullptr) return -1;
  if (!ModelD3D9_DeviceCapable() && !ModelD3D9_ShadersInUse()) return 0;
  const ModelBaseHandleData* base = model->base;
  for (int f = 0; f < base->frameCount; ++f) {
    const ModelBaseFrame& baseFrame = base->frames[f];
    if (baseFrame.shapeCount == 0) continue;
    for (int m = baseFrame.firstMesh; m < baseFrame.firstMesh + baseFrame.meshCount; ++m) {
      const ModelBaseMesh& mesh = base->meshes[m];
      if (!mesh.hasShapes) continue;
      for (int l = mesh.firstTriangleList; l < mesh.firstTriangleList + mesh.triangleListCount; ++l) {
        const ModelBaseTriangleList& list = base->triangleLists[l];
        ModelTriangleList& own = model->triangleLists[l];
        if (!ModelD3D9_ListQualifies(list) || own.deviceBuffer != nullptr || list.d3d9Chunk == nullptr) continue;
        d3d9::IDirect3DVertexBuffer9* buffer = nullptr;
        // A failed creation leaves the slot empty: the shapes then reach
        // only the position copy.
        GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(
            static_cast<win32::UINT>(list.d3d9Chunk->vertexStride * list.vertexCount),
            d3d9::D3DUSAGE_DYNAMIC | d3d9::D3DUSAGE_WRITEONLY, list.d3d9Chunk->objects->formatCode,
            d3d9::D3DPOOL_DEFAULT, &buffer, nullptr, async);
        own.deviceBuffer = buffer;
        model->shapesDirty = 1;
        model->frames[f].shapeDirty = 1;
      }
    }
  }
  return 0;
}

int MDL_D3D9_ReleaseModelBuffers(ObjectHandle handle) {
  ModelHandleData* model = ModelWithoutWait(handle);
  if (model == nullptr) return -1;
  if (model->base == nullptr) return 0;
  bool copiesFreed = false;
  for (int l = 0; l < model->base->triangleListCount; ++l) {
    ModelTriangleList& list = model->triangleLists[l];
    if (list.deviceBuffer != nullptr)
      GraphicsApi_IUnknown_Release(static_cast<d3d9::IDirect3DVertexBuffer9*>(list.deviceBuffer));
    list.deviceBuffer = nullptr;
    copiesFreed |= list.systemCopy != nullptr;
    Memory_Free(list.systemCopy);
    list.systemCopy = nullptr;
  }
  // The next shape update makes and fills the position copies again.
  if (copiesFreed) {
    model->shapesDirty = 1;
    for (int f = 0; f < model->base->frameCount; ++f)
      if (model->base->frames[f].shapeCount != 0) model->frames[f].shapeDirty = 1;
  }
  return 0;
}

}  // namespace RuZiv
