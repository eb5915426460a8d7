// The Direct3D 11 model renderer's bodies of the back-end operations. Only
// its base ending is empty; the buffers are built in d3d11/.
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererContract.h"
#include "library/model/RzModelRendererD3D11.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Draw.h"
#include "library/model/d3d11/RzModelD3D11_Shapes.h"

namespace RuZiv {

ModelD3D11WorkBuffer g_ModelD3D11WorkBuffer{};

namespace {

constexpr char kPrefix[] = "MDL_D3D11_";

int Terminate() {
  Memory_Free(g_ModelD3D11WorkBuffer.data);
  g_ModelD3D11WorkBuffer.data = nullptr;
  g_ModelD3D11WorkBuffer.size = 0;
  return 0;
}

int EmptyBase(ModelBaseHandleData*) { return 0; }

int ReleaseBaseData(ModelBaseTriangleList* list) {
  Memory_Free(list->d3d11SystemVertices);
  list->d3d11SystemVertices = nullptr;
  return 0;
}

// Each body notes itself in the call record, then does its device work.
int CreateBaseBuffers(ObjectHandle base, int flag, int async) {
  ModelRenderer_NoteStep(kPrefix, "CreateBaseBuffers");
  return MDL_D3D11_CreateBaseBuffers(base, flag, async);
}
int CreateModelBuffers(ObjectHandle model, int async) {
  ModelRenderer_NoteStep(kPrefix, "CreateModelBuffers");
  return MDL_D3D11_CreateModelBuffers(model, async);
}
int ReleaseBaseBuffers(ObjectHandle base) {
  ModelRenderer_NoteStep(kPrefix, "ReleaseBaseBuffers");
  return MDL_D3D11_ReleaseBaseBuffers(base);
}
int ReleaseModelBuffers(ObjectHandle model) {
  ModelRenderer_NoteStep(kPrefix, "ReleaseModelBuffers");
  return MDL_D3D11_ReleaseModelBuffers(model);
}
int UpdateShapes(ObjectHandle model) {
  ModelRenderer_NoteStep(kPrefix, "UpdateShapes");
  return MDL_D3D11_UpdateShapes(model);
}
int DrawBegin(ModelHandleData* model) {
  ModelRenderer_DrawBegin(kPrefix, model);
  if (model == nullptr || Graphics_Hardware_DeviceExists() == 0) return 0;
  return MDL_D3D11_DrawBegin(model);
}
void DrawMesh(ModelMesh* mesh, int list) {
  ModelRenderer_DrawMesh(kPrefix, mesh, list);
  if (mesh != nullptr) MDL_D3D11_DrawMesh(mesh, list);
}

// The front end's own world matrix is in force again after a model.
int DrawEnd() {
  MDL_D3D11_DrawEnd();
  return ModelRenderer_NoteStep(kPrefix, "RestoreWorld");
}

}  // namespace

const ModelRendererBodies kModelRendererD3D11 = {
    Terminate,           EmptyBase,    ReleaseBaseData, CreateBaseBuffers, CreateModelBuffers, ReleaseBaseBuffers,
    ReleaseModelBuffers, UpdateShapes, DrawBegin,       DrawEnd,           DrawMesh};

}  // namespace RuZiv
