#pragma once
// Shapes (morph targets) on Direct3D 9: the shaped meshes' working
// vertices rebuilt for the frames that changed, then each shaped list's
// own dynamic buffer rewritten whole (discarding its old contents) or,
// without one, its position copy.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// 0; -1 when the model layer is not initialised or for a bad handle.
int MDL_D3D9_UpdateShapes(ObjectHandle model);

}  // namespace RuZiv
