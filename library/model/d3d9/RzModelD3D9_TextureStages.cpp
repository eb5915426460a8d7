#include "library/model/d3d9/RzModelD3D9_Material.h"

namespace RuZiv {

void MDL_D3D9_SetupTextureStages(int, D3D9DrawStateRecord*, ModelMesh*, int) {}
void MDL_D3D9_SetupPlainTextureStages(ModelMesh*, D3D9DrawStateRecord*, int) {}

}  // namespace RuZiv
