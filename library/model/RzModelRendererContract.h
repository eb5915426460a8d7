#pragma once
// What the bodies of both model renderers share: each notes its steps in
// the layer's call record under its prefix ("MDL_D3D11_" + the step), the
// draw start flushes the front end's pending drawing, and the mesh draw
// notes the mesh and list it was given.

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

int ModelRenderer_DrawBegin(const char* prefix, ModelHandleData* model);
void ModelRenderer_DrawMesh(const char* prefix, ModelMesh* mesh, int triangleList);

// Notes "<prefix><step>" in the call record while it records. 0.
int ModelRenderer_NoteStep(const char* prefix, const char* step);

}  // namespace RuZiv
