#pragma once
// Shapes (morph targets) on Direct3D 11: the working vertices of shaped
// meshes reset to their rest form and every shape of a changed frame added
// with its rate (the steps all renderers share, RzModelShapeWork.h), then
// the shaped triangle lists' own vertex buffers (or, for free-bone lists,
// their position arrays) rewritten.

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// 0; -1 when the model layer is not initialised or for a bad handle.
int MDL_D3D11_UpdateShapes(ObjectHandle model);

}  // namespace RuZiv
