#pragma once
// What the bodies of both model renderers share: each notes its steps in
// the layer's call record under its prefix ("MDL_D3D11_" + the step), the
// draw start flushes the front end's pending drawing, and the mesh draw
// notes the mesh and list it was given.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

int ModelRenderer_DrawBegin(const char* prefix, ModelHandleData* model);
void ModelRenderer_DrawMesh(const char* prefix, ModelMesh* mesh, int triangleList);

// Notes "<prefix><step>" in the call record while it records. 0.
int ModelRenderer_NoteStep(const char* prefix, const char* step);

// The steps the bodies note by name.
inline constexpr char kModelStepCreateBaseBuffers[] = "CreateBaseBuffers";
inline constexpr char kModelStepCreateModelBuffers[] = "CreateModelBuffers";
inline constexpr char kModelStepReleaseBaseBuffers[] = "ReleaseBaseBuffers";
inline constexpr char kModelStepReleaseModelBuffers[] = "ReleaseModelBuffers";
inline constexpr char kModelStepUpdateShapes[] = "UpdateShapes";

// A body that notes `Step` under `Prefix`, then hands its arguments to the
// renderer's device work `Work`:
// ModelRendererNoted<kPrefix, kModelStepUpdateShapes, MDL_X_UpdateShapes>::Call.
template <const char* Prefix, const char* Step, auto Work>
struct ModelRendererNoted;
template <const char* Prefix, const char* Step, typename... Args, int (*Work)(Args...)>
struct ModelRendererNoted<Prefix, Step, Work> {
  static int Call(Args... args) {
    ModelRenderer_NoteStep(Prefix, Step);
    return Work(args...);
  }
};

// The draw start body: noted with the front end flushed, then the device
// work when there is a model and a device.
template <const char* Prefix, int (*Work)(ModelHandleData*)>
int ModelRenderer_DrawBeginThen(ModelHandleData* model) {
  ModelRenderer_DrawBegin(Prefix, model);
  if (model == nullptr || Graphics_Hardware_DeviceExists() == 0) return 0;
  return Work(model);
}

// The mesh draw body: noted, then the device work when there is a mesh.
template <const char* Prefix, void (*Work)(ModelMesh*, int)>
void ModelRenderer_DrawMeshThen(ModelMesh* mesh, int triangleList) {
  ModelRenderer_DrawMesh(Prefix, mesh, triangleList);
  if (mesh != nullptr) Work(mesh, triangleList);
}

}  // namespace RuZiv
