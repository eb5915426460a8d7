// The Direct3D 9 model renderer's bodies of the back-end operations. Its
// ending, base ending and draw ending are empty.
#include "library/core/memory/RzMemory.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererContract.h"

namespace RuZiv {

namespace {

constexpr char kPrefix[] = "MDL_D3D9_";

int Empty() { return 0; }
int EmptyBase(ModelBaseHandleData*) { return 0; }

// The system-memory vertices and the expanded positions it keeps per list.
int ReleaseBaseData(ModelBaseTriangleList* list) {
  Memory_Free(list->d3d9SystemVertices);
  list->d3d9SystemVertices = nullptr;
  Memory_Free(list->d3d9ExpandedPositions);
  list->d3d9ExpandedPositions = nullptr;
  return 0;
}

// The renderer draws from device buffers only on a device made for mixed
// vertex processing or one with vertex shader 2.0; any other draws every
// list through the fixed-function path from system memory.
bool DeviceCapable() {
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  return info.mixedVertexProcessing != 0 || info.vertexShader20 != 0;
}

int CreateBaseBuffers(ObjectHandle base, int flag, int async) {
  if (!DeviceCapable()) return 0;
  return ModelRenderer_CreateBaseBuffers(kPrefix, base, flag, async);
}
int CreateModelBuffers(ObjectHandle model, int async) { return ModelRenderer_CreateModelBuffers(kPrefix, model, async); }
int ReleaseBaseBuffers(ObjectHandle base) { return ModelRenderer_ReleaseBaseBuffers(kPrefix, base); }
int ReleaseModelBuffers(ObjectHandle model) { return ModelRenderer_ReleaseModelBuffers(kPrefix, model); }
int UpdateShapes(ObjectHandle model) { return ModelRenderer_UpdateShapes(kPrefix, model); }
int DrawBegin(ModelHandleData* model) { return ModelRenderer_DrawBegin(kPrefix, model); }
void DrawMesh(ModelMesh* mesh, int list) { ModelRenderer_DrawMesh(kPrefix, mesh, list); }

}  // namespace

const ModelRendererBodies kModelRendererD3D9 = {
    Empty,        EmptyBase,    ReleaseBaseData, CreateBaseBuffers, CreateModelBuffers, ReleaseBaseBuffers,
    ReleaseModelBuffers, UpdateShapes, DrawBegin, Empty,           DrawMesh};

}  // namespace RuZiv
