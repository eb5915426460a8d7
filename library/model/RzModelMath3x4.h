#pragma once
// The frame and skinning matrices of the model layer: three rows of four
// floats used with column vectors, the translation in column 3. Output
// first; nothing allocates.

#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

int ModelMath_Mat3x4Scale(Matrix3x4* out, const Matrix3x4* in, float scale);
// destination += source x scale; returns destination (bone blending).
Matrix3x4* ModelMath_Mat3x4AddScaled(Matrix3x4* destination, const Matrix3x4* source, float scale);
// (row . (x, y, z, 1)) per row.
int ModelMath_Mat3x4TransformPoint(Vector3* out, const Vector3* point, const Matrix3x4* m);
// The 3x3 part only.
int ModelMath_Mat3x4TransformDirection(Vector3* out, const Vector3* direction, const Matrix3x4* m);
// Transposed into a row-vector Matrix4 whose last column is 0, 0, 0, 1.
int ModelMath_Mat3x4ToMat4(Matrix4* out, const Matrix3x4* in);
int ModelMath_FrameMatrixToMat4(Matrix4* out, const ModelFrame* frame);

}  // namespace RuZiv
