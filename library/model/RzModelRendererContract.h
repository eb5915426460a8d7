#pragma once
// What the full bodies of both model renderers share: the handle checks,
// the device-buffers-built flag, the hand-on from a base to its models and
// the shape flags. The device work itself is the renderer's; until a
// renderer's buffers are built it notes each step in the layer's call
// record under its prefix ("MDL_D3D11_" + the step).

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

int ModelRenderer_CreateBaseBuffers(const char* prefix, ObjectHandle base, int flag, int async);
int ModelRenderer_CreateModelBuffers(const char* prefix, ObjectHandle model, int async);
int ModelRenderer_ReleaseBaseBuffers(const char* prefix, ObjectHandle base);
int ModelRenderer_ReleaseModelBuffers(const char* prefix, ObjectHandle model);
int ModelRenderer_UpdateShapes(const char* prefix, ObjectHandle model);
int ModelRenderer_DrawBegin(const char* prefix, ModelHandleData* model);
void ModelRenderer_DrawMesh(const char* prefix, ModelMesh* mesh, int triangleList);

// Notes "<prefix><step>" in the call record while it records. 0.
int ModelRenderer_NoteStep(const char* prefix, const char* step);

}  // namespace RuZiv
