#include "library/model/d3d9/RzModelD3D9_Material.h"

namespace RuZiv {

bool MDL_D3D9_SetupMaterial(int*, int*, int*, int*, D3D9DrawStateRecord*, ModelMesh*, int* specular) {
  if (specular != nullptr) *specular = 0;
  return false;
}

void MDL_D3D9_SetupOutlineMaterial(D3D9DrawStateRecord*, ModelMesh*, float) {}

}  // namespace RuZiv
