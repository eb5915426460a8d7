#pragma once
// Deferred model drawing. A model draw request leaves the model pending;
// the draw happens at the next point where the device state it depends on
// could change: every drawing operation and state setter of the front end
// and the back ends, and the device loops, flush it first. The draw orders
// the visible meshes (opaque before semi-transparent, or by material) and
// hands them one by one to the back end. Nothing in this program sets a
// pending model, so the flush finds none; the draw path is built whole.

#include "library/model/RzModelSystem.h"

namespace RuZiv {

// Model_FlushPendingDraw (RzModel.h): 0 when nothing is pending, else the
// draw's result; the pending model is cleared before it is drawn, so the
// state setters the draw calls find nothing pending.
//
// 0; -1 when the layer is not initialised or the sort buffer cannot be had.
int Model_DrawPending(ModelHandleData* model);
// Brings the effective settings of a frame (or of a mesh with its frame) up
// to date, from the highest changed ancestor down.
void Model_UpdateDrawSettings(ModelFrame* frame, ModelMesh* mesh);
// 1 semi-transparent, 0 opaque, -1 for a bad handle or index or an
// uninitialised layer. The answer is kept until the mesh's settings change.
int Model_CheckMeshSemiTransparent(ObjectHandle model, int meshIndex);

}  // namespace RuZiv
