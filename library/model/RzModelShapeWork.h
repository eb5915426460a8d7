#pragma once
// The part of a shape update every renderer shares: the working vertices
// of shaped meshes put back to their rest form, and each shape of a frame
// added with the rate it has this draw.

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// The rate a frame's shape has this draw: mode 0 its own rate plus each
// playing animation's rate for it times that animation's blend weight on
// the frame, mode 1 its own rate alone, any other mode 0.
float Model_ShapeRate(const ModelHandleData* model, int frameIndex, int shape);
// Position and normal of every vertex record of the mesh from its frame.
void Model_ResetShapeVertices(const ModelBaseHandleData* base, ModelMesh& mesh);
// Adds every shape of the frame whose rate is at least 1e-7 to the
// working vertices of its target meshes.
void Model_AccumulateShapes(ModelHandleData* model, int frameIndex);

// Puts one shaped triangle list's working vertices where its renderer
// draws them from (a device buffer or a system copy).
using ModelShapeListWriter = void (*)(const ModelBaseHandleData* base, const ModelMesh& mesh,
                                      const ModelBaseTriangleList& list, ModelTriangleList& own);
// A whole shape update of a model whose shapes changed: the shaped meshes
// of changed frames reset, every shape of those frames added (unless the
// model has shapes off), then each shaped list of them handed to the
// renderer's writer. 0; -1 when the model layer is not initialised or for
// a bad handle.
int Model_UpdateShapes(ObjectHandle handle, ModelShapeListWriter writeList);

}  // namespace RuZiv
