#pragma once
// The matrices a device-path draw of a triangle list reads: three vertex
// registers (the rows of a Matrix3x4) each from c94 — the frame's world
// matrix for a rigid list, the list's bone matrices for a skinned list,
// and, in copy-draw mode, those of each copy in the batch, block after
// block.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// Loads the list's matrices of one ordinary draw.
void ModelD3D9_LoadListMatrices(const ModelFrame* frame, const ModelBaseTriangleList& list);
// Loads the matrices of copies [first, first + count) of a copy-draw model.
void ModelD3D9_LoadCopyMatrices(const ModelFrame* frame, const ModelBaseTriangleList& list, int first, int count);

}  // namespace RuZiv
