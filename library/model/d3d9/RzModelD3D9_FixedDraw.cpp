#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"

namespace RuZiv {

bool MDL_D3D9_DrawFixedList(ModelMesh*, int, D3D9DrawStateRecord*, int, ModelD3D9StageMarker*) { return false; }
bool MDL_D3D9_DrawFixedOutline(ModelMesh*, int, D3D9DrawStateRecord*, float, ModelD3D9StageMarker*) { return false; }

}  // namespace RuZiv
