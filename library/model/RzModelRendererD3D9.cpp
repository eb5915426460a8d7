// The Direct3D 9 model renderer's bodies of the back-end operations. Its
// ending, base ending and draw ending are empty; the device work is in
// d3d9/.
#include "library/graphics/RzGraphicsHardware.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererContract.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"
#include "library/model/d3d9/RzModelD3D9_Shapes.h"

namespace RuZiv {

namespace {

constexpr char kPrefix[] = "MDL_D3D9_";

int Empty() { return 0; }
int EmptyBase(ModelBaseHandleData*) { return 0; }

// Each body notes itself in the call record, then does its device work.
// A device that cannot draw from device buffers builds nothing; the note
// shows a build that was tried.
int CreateBaseBuffers(ObjectHandle base, int flag, int async) {
  if (!ModelD3D9_DeviceCapable()) return 0;
  ModelRenderer_NoteStep(kPrefix, "CreateBaseBuffers");
  return MDL_D3D9_CreateBaseBuffers(base, flag, async);
}
int CreateModelBuffers(ObjectHandle model, int async) {
  ModelRenderer_NoteStep(kPrefix, "CreateModelBuffers");
  return MDL_D3D9_CreateModelBuffers(model, async);
}
int ReleaseBaseBuffers(ObjectHandle base) {
  ModelRenderer_NoteStep(kPrefix, "ReleaseBaseBuffers");
  return MDL_D3D9_ReleaseBaseBuffers(base);
}
int ReleaseModelBuffers(ObjectHandle model) {
  ModelRenderer_NoteStep(kPrefix, "ReleaseModelBuffers");
  return MDL_D3D9_ReleaseModelBuffers(model);
}
int UpdateShapes(ObjectHandle model) {
  ModelRenderer_NoteStep(kPrefix, "UpdateShapes");
  return MDL_D3D9_UpdateShapes(model);
}
int DrawBegin(ModelHandleData* model) {
  ModelRenderer_DrawBegin(kPrefix, model);
  if (model == nullptr || Graphics_Hardware_DeviceExists() == 0) return 0;
  return MDL_D3D9_DrawBegin(model);
}
void DrawMesh(ModelMesh* mesh, int list) {
  ModelRenderer_DrawMesh(kPrefix, mesh, list);
  if (mesh != nullptr) MDL_D3D9_DrawMesh(mesh, list);
}

}  // namespace

const ModelRendererBodies kModelRendererD3D9 = {
    Empty,        EmptyBase,    MDL_D3D9_ReleaseBaseData, CreateBaseBuffers, CreateModelBuffers, ReleaseBaseBuffers,
    ReleaseModelBuffers, UpdateShapes, DrawBegin, Empty,           DrawMesh};

}  // namespace RuZiv
