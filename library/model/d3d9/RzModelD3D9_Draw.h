#pragma once
// Drawing models through Direct3D 9: the state a model draw begins with,
// and each mesh drawn list by list — from its buffer chunk with the
// built-in shaders when the back end has the list's shader variant, else
// through the fixed-function path — followed by the outline pass of toon
// meshes.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The first vertex-shader register of the draw's matrices (three each).
inline constexpr int kModelD3D9FirstMatrixRegister = 94;
// The pixel register of the premultiplied flag and the RGB constant.
inline constexpr int kModelD3D9PixelFlagRegister = 22;

// Pixel c22: x 1 when the pass's colours are premultiplied by their alpha
// and the blend takes them as they are (a source factor of one: the
// model's flag at its start; in a main pass, where its blend mode makes it
// so; never in the outline pass, whose blend takes the source alpha), y-w
// the front end's RGB constant.
void ModelD3D9_WritePixelFlag(bool premultiplied);

// Depth, shading, fog, anisotropy and fill of the model; the front end's
// transforms and the 2D settings marked to be sent again. 0.
int MDL_D3D9_DrawBegin(ModelHandleData* model);
// List `triangleList` of the mesh, or all of them with -1, in both passes.
void MDL_D3D9_DrawMesh(ModelMesh* mesh, int triangleList);

}  // namespace RuZiv
