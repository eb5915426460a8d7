#pragma once
// Where both model renderers find a copy's matrices in copy-draw mode: the
// model holds, per copy, a block of the base's matrices-per-copy records;
// a rigid list reads its frame's record, a skinned list one record per
// bone of its bone table.

#include "library/model/RzModelRecords.h"

namespace RuZiv {

// Matrices one copy of the list needs: 1 for a rigid list, else its bone
// count.
int Model_MatricesPerCopy(const ModelBaseTriangleList& list);
// Copies of the list one draw call takes in copy-draw mode, `remaining`
// still to draw: at most its repeat count, and no more than the skinning
// registers hold (54 matrices, c94 onwards on Direct3D 9, the skinning
// buffer on Direct3D 11), so that no copy reads matrices past them. 0 when
// not even one copy fits.
int Model_CopiesPerBatch(const ModelBaseTriangleList& list, int remaining);
// The record within a copy's block that holds entry `j` of the list (the
// frame's for a rigid list; bone-table entry j's for a skinned one).
int Model_CopyBlockEntry(const ModelFrame* frame, const ModelBaseTriangleList& list, int j);

}  // namespace RuZiv
