#pragma once
// A mesh's material turned into Direct3D 11 back-end state before its
// triangle lists are drawn: the lighting material, cull mode, the colour
// factor carrying opacity, the RGB constant, the blend mode and the
// specular and vertex-colour switches; and the reduced set of the outline
// pass.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The back end's blend mode for a model blend mode, or -1 when the blend
// mode is to be left as it is (5-9, 12, 13, above 14 and below 0).
// Premultiplied colours turn alpha (1) into 17 and add (2) into 18;
// subtract (3) is 16 either way.
int ModelD3D11_BlendModeFor(int modelBlendMode, bool premultiplied);

// False, setting nothing, when the mesh's diffuse alpha is too small.
bool MDL_D3D11_SetupMaterial(ModelMesh* mesh);
void MDL_D3D11_SetupOutlineMaterial(ModelMesh* mesh, float width);

}  // namespace RuZiv
