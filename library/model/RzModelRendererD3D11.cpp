// The Direct3D 11 model renderer's bodies of the back-end operations. Only
// its base ending is empty; the buffers are built in d3d11/.
#include "library/model/RzModelRendererD3D11.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererContract.h"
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

// The front end's own world matrix is in force again after a model.
int DrawEnd() {
  MDL_D3D11_DrawEnd();
  return ModelRenderer_NoteStep(kPrefix, "RestoreWorld");
}

}  // namespace

// Each body notes itself in the call record, then does its device work.
const ModelRendererBodies kModelRendererD3D11 = {
    Terminate,
    EmptyBase,
    ReleaseBaseData,
    ModelRendererNoted<kPrefix, kModelStepCreateBaseBuffers, MDL_D3D11_CreateBaseBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepCreateModelBuffers, MDL_D3D11_CreateModelBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepReleaseBaseBuffers, MDL_D3D11_ReleaseBaseBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepReleaseModelBuffers, MDL_D3D11_ReleaseModelBuffers>::Call,
    ModelRendererNoted<kPrefix, kModelStepUpdateShapes, MDL_D3D11_UpdateShapes>::Call,
    ModelRenderer_DrawBeginThen<kPrefix, MDL_D3D11_DrawBegin>,
    DrawEnd,
    ModelRenderer_DrawMeshThen<kPrefix, MDL_D3D11_DrawMesh>};

}  // namespace RuZiv
