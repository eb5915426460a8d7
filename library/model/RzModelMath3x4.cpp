/*
 * Scales, blends and applies the 3x4 matrices, and converts them to the 4x4 form. Scaling and
 * adding cover the translation too, so a weighted blend can start with one scale and go on with
 * scaled additions: translations 4 and 8 at weights 0.75 and 0.25 give 3 + 2 = 5.
 */
#include "library/model/RzModelMath3x4.h"

namespace RuZiv {

int ModelMath_Mat3x4Scale(Matrix3x4* out, const Matrix3x4* in, float scale) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = in->m[r][c] * scale;
  return 0;
}

Matrix3x4* ModelMath_Mat3x4AddScaled(Matrix3x4* destination, const Matrix3x4* source, float scale) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) destination->m[r][c] += source->m[r][c] * scale;
  return destination;
}

int ModelMath_Mat3x4TransformPoint(Vector3* out, const Vector3* point, const Matrix3x4* m) {
  // The copy lets out and point be the same vector.
  const Vector3 p = *point;
  float result[3];
  for (int r = 0; r < 3; ++r) result[r] = m->m[r][0] * p.x + m->m[r][1] * p.y + m->m[r][2] * p.z + m->m[r][3];
  *out = {result[0], result[1], result[2]};
  return 0;
}

int ModelMath_Mat3x4TransformDirection(Vector3* out, const Vector3* direction, const Matrix3x4* m) {
  const Vector3 d = *direction;
  float result[3];
  // The result is not normalised, so a scale in the matrix stays in its length.
  for (int r = 0; r < 3; ++r) result[r] = m->m[r][0] * d.x + m->m[r][1] * d.y + m->m[r][2] * d.z;
  *out = {result[0], result[1], result[2]};
  return 0;
}

int ModelMath_Mat3x4ToMat4(Matrix4* out, const Matrix3x4* in) {
  Matrix4 result{};
  for (int r = 0; r < 4; ++r) {
    // Row 3 takes the source's column 3, which puts the translation in elements 12 to 14.
    for (int c = 0; c < 3; ++c) result.m[r * 4 + c] = in->m[c][r];
    result.m[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
  }
  *out = result;
  return 0;
}

int ModelMath_FrameMatrixToMat4(Matrix4* out, const ModelFrame* frame) { return ModelMath_Mat3x4ToMat4(out, &frame->world); }

}  // namespace RuZiv
