#pragma once
// Drawing a model's meshes on Direct3D 11: the bracket around a model
// (device states in, the front end's and the 2D path's remembered state
// marked stale), and per mesh the material and textures, then per
// triangle list its shaders, buffers, matrices and one indexed draw (a
// batch of copies in copy-draw mode); toon materials get an outline pass.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

inline constexpr int kModelSkinningMatrices = 54;

int MDL_D3D11_DrawBegin(ModelHandleData* model);
int MDL_D3D11_DrawEnd();
// Draws triangle list k of the mesh, or all of them with k < 0.
void MDL_D3D11_DrawMesh(ModelMesh* mesh, int k);

void MDL_D3D11_SetRigidWorldMatrix(const Matrix3x4* world);
void MDL_D3D11_SetSkinningMatrices(const ModelFrame* frame, const ModelBaseTriangleList* list);

}  // namespace RuZiv
