// The 3-vector routines and the plane through a point. Every component is
// computed from inputs read before anything is stored, so out may be an
// input.
#include <cmath>

#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

namespace {

// Compared with squared lengths, so the shortest vector accepted is about 0.000316 long, and no
// square root is needed for the test.
constexpr float kMinimumSquaredLength = 1e-7f;
constexpr double kMinimumSquaredNormal = 1e-9;

}  // namespace

PlaneD* ModelMath_PlaneFromPointNormalD(PlaneD* out, const Vector3D* point, const Vector3D* normal) {
  const double squared = normal->x * normal->x + normal->y * normal->y + normal->z * normal->z;
  if (squared < kMinimumSquaredNormal) {
    *out = {-1, -1, -1, -1};
    return out;
  }
  const double length = std::sqrt(squared);
  // Dividing by the length makes a point's a*x + b*y + c*z + d its signed distance from the plane.
  // The d stored below makes that 0 at `point`: normal (0, 0, 2) through (0, 0, 5) gives (0, 0, 1,
  // -5).
  const double a = normal->x / length;
  const double b = normal->y / length;
  const double c = normal->z / length;
  *out = {a, b, c, -(a * point->x + b * point->y + c * point->z)};
  return out;
}

int ModelMath_Vec3SubD(Vector3D* out, const Vector3D* a, const Vector3D* b) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
  return 0;
}

// Swapping a and b negates the result: (1, 0, 0) x (0, 1, 0) is (0, 0, 1). The look-at matrix
// depends on this order.
int ModelMath_Vec3CrossD(Vector3D* out, const Vector3D* a, const Vector3D* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return 0;
}

int ModelMath_Vec3NormalizeD(Vector3D* out, const Vector3D* in) {
  const double length = std::sqrt(in->x * in->x + in->y * in->y + in->z * in->z);
  *out = {in->x / length, in->y / length, in->z / length};
  return 0;
}

float ModelMath_Vec3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

Vector3 ModelMath_Vec3Normalize(Vector3 v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // No unit vector equals (-1, -1, -1), whose squared length is 3, so a caller can tell this
  // result from a real direction.
  if (squared < kMinimumSquaredLength) return {-1, -1, -1};
  const float length = std::sqrt(squared);
  return {v.x / length, v.y / length, v.z / length};
}

float ModelMath_Vec3Length(Vector3 v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  if (squared < kMinimumSquaredLength) return 0;
  return std::sqrt(squared);
}

int ModelMath_Vec3TransformPoint(Vector3* out, const Vector3* v, const Matrix4* m) {
  // Copied because out may be v. The matrix is row-major, so out's x takes elements 0, 4, 8 and
  // 12, the last being the translation.
  const Vector3 in = *v;
  const float* e = m->m;
  *out = {in.x * e[0] + in.y * e[4] + in.z * e[8] + e[12], in.x * e[1] + in.y * e[5] + in.z * e[9] + e[13],
          in.x * e[2] + in.y * e[6] + in.z * e[10] + e[14]};
  return 0;
}

// Suits directions, which must not move with the origin. The result keeps any scale in the matrix
// and is not normalized.
int ModelMath_Vec3TransformDirection(Vector3* out, const Vector3* v, const Matrix4* m) {
  const Vector3 in = *v;
  const float* e = m->m;
  *out = {in.x * e[0] + in.y * e[4] + in.z * e[8], in.x * e[1] + in.y * e[5] + in.z * e[9],
          in.x * e[2] + in.y * e[6] + in.z * e[10]};
  return 0;
}

// inW chooses the meaning: 1 applies the translation in row 3, 0 leaves it out.
int ModelMath_Vec4TransformD(Vector3D* outXyz, double* outW, const Vector3D* inXyz, double inW, const Matrix4D* m) {
  const double in[4] = {inXyz->x, inXyz->y, inXyz->z, inW};
  double result[4] = {};
  // Each result is the product with column c, whose elements lie 4 apart. With the perspective
  // matrix for near 1 and far 101, the point (0, 0, 101, 1) gives z = 101 and w = 101, and the
  // caller divides to get depth 1.
  for (int c = 0; c < 4; ++c)
    result[c] = in[0] * m->m[c] + in[1] * m->m[4 + c] + in[2] * m->m[8 + c] + in[3] * m->m[12 + c];
  *outXyz = {result[0], result[1], result[2]};
  *outW = result[3];
  return 0;
}

}  // namespace RuZiv
