#include "library/model/RzModelRendererContract.h"

#include <string>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

// Calls `visit` with the handle of every live model of the base that has no
// asynchronous job pending.
template <typename Visit>
void ForEachSettledModel(const ModelBaseHandleData* base, Visit visit) {
  for (ModelHandleData* model = base->firstModel; model != nullptr;) {
    ModelHandleData* next = model->next;
    if (model->header.asyncCount == 0) visit(model->header.handle);
    model = next;
  }
}

ModelHandleData* ModelWithoutWait(ObjectHandle handle) {
  if (handle < 0 || ((handle & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Model) return nullptr;
  return reinterpret_cast<ModelHandleData*>(Handle_Lookup(handle));
}

}  // namespace

int ModelRenderer_NoteStep(const char* prefix, const char* step) {
  if (CallTrace_IsRecording()) CallTrace_Record((std::string(prefix) + step).c_str());
  return 0;
}

int ModelRenderer_CreateBaseBuffers(const char* prefix, ObjectHandle handle, int flag, int async) {
  ModelRenderer_NoteStep(prefix, "CreateBaseBuffers");
  ModelBaseHandleData* base = Model_LookupBase(handle);
  if (base == nullptr) return -1;
  base->deviceBuffersFlag = flag;
  if (base->deviceBuffersBuilt) return 0;
  base->deviceBuffersBuilt = 1;
  ForEachSettledModel(base, [async](ObjectHandle model) { Model_Hardware_CreateModelBuffers(model, async); });
  return 0;
}

int ModelRenderer_CreateModelBuffers(const char* prefix, ObjectHandle handle, int async) {
  ModelRenderer_NoteStep(prefix, "CreateModelBuffers");
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = async == 0 ? Model_LookupModel(handle) : ModelWithoutWait(handle);
  if (model == nullptr || model->base == nullptr) return -1;
  const ModelBaseHandleData* base = model->base;
  for (int m = 0; m < base->meshCount; ++m) {
    const ModelBaseMesh& mesh = base->meshes[m];
    ModelFrame& frame = model->frames[mesh.frameIndex];
    if (!mesh.hasShapes || frame.base->shapeCount == 0) continue;
    for (int l = 0; l < mesh.triangleListCount; ++l) {
      ModelTriangleList& list = model->triangleLists[mesh.firstTriangleList + l];
      if (list.deviceBuffer != nullptr) continue;
      // The next draw fills the buffer.
      model->shapesDirty = 1;
      frame.shapeDirty = 1;
    }
  }
  return 0;
}

int ModelRenderer_ReleaseBaseBuffers(const char* prefix, ObjectHandle handle) {
  ModelRenderer_NoteStep(prefix, "ReleaseBaseBuffers");
  ModelBaseHandleData* base = Model_LookupBase(handle);
  if (base == nullptr) return -1;
  if (!base->deviceBuffersBuilt) return 0;
  base->deviceBuffersBuilt = 0;
  ForEachSettledModel(base, [](ObjectHandle model) { Model_Hardware_ReleaseModelBuffers(model); });
  return 0;
}

int ModelRenderer_ReleaseModelBuffers(const char* prefix, ObjectHandle handle) {
  ModelRenderer_NoteStep(prefix, "ReleaseModelBuffers");
  ModelHandleData* model = ModelWithoutWait(handle);
  if (model == nullptr) return -1;
  if (model->base == nullptr) return 0;
  for (int l = 0; l < model->base->triangleListCount; ++l) {
    ModelTriangleList& list = model->triangleLists[l];
    list.deviceBuffer = nullptr;
    list.systemCopy = nullptr;
  }
  return 0;
}

int ModelRenderer_UpdateShapes(const char* prefix, ObjectHandle handle) {
  ModelRenderer_NoteStep(prefix, "UpdateShapes");
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr) return -1;
  if (!model->shapesDirty) return 0;
  model->shapesDirty = 0;
  for (int f = 0; model->base != nullptr && f < model->base->frameCount; ++f) {
    ModelFrame& frame = model->frames[f];
    frame.shapeDirty = 0;
  }
  return 0;
}

int ModelRenderer_DrawBegin(const char* prefix, ModelHandleData*) {
  Graphics_Hardware_FlushAll();
  return ModelRenderer_NoteStep(prefix, "DrawBegin");
}

void ModelRenderer_DrawMesh(const char* prefix, ModelMesh* mesh, int triangleList) {
  if (!CallTrace_IsRecording()) return;
  const std::ptrdiff_t index = mesh - mesh->frame->model->meshes;
  CallTrace_Record(
      (std::string(prefix) + "DrawMesh " + std::to_string(index) + " " + std::to_string(triangleList)).c_str());
}

}  // namespace RuZiv
