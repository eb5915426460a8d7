#pragma once
// Choosing and making current the built-in shaders and input layout for
// one triangle list and pass of a mesh on Direct3D 11.

#include "library/model/RzModelRecords.h"
#include "library/model/d3d11/RzModelD3D11_ShaderNumbering.h"

namespace RuZiv {

// The variant keys of the list from the mesh's material and the front and
// back ends' lights, fog and shadow-map state.
ModelShaderKeys ModelD3D11_ShaderKeys(const ModelMesh* mesh, int listType);
ModelShaderSituation ModelD3D11_ShaderSituation(int outline);

// 1 when the shaders and input layout are set, 0 when the list must not be
// drawn (package not expanded, a shader that cannot be made: logged).
int MDL_D3D11_ShaderSetup(ModelMesh* mesh, int listType, int outline);

}  // namespace RuZiv
