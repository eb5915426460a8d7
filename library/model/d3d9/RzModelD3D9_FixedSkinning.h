#pragma once
// CPU skinning of a triangle list into its fixed vertex image, and the
// scale tests that decide whether the toon lighting normalises normals.

#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// Positions (from the model's position copy of the list when given, else
// the list's own records) and normals of a skinned or free-bone list,
// blended by the bone matrices. Normals are not normalised.
void ModelD3D9_SkinIntoImage(const ModelFrame* frame, const ModelBaseHandleData* base, ModelBaseTriangleList* list,
                             const void* positionCopy);
// 1 when a bone matrix the list uses (every one of the frame's table for
// a free-bone list) has a column of squared length outside
// [0.999, 1.001].
int ModelD3D9_BonesNeedNormalising(const ModelFrame* frame, const ModelBaseTriangleList* list);
// The same test on the three columns of a frame's 3x3 part.
int ModelD3D9_FrameNeedsNormalising(const Matrix4& m);

}  // namespace RuZiv
