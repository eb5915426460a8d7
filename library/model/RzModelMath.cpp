/*
 * Builds, multiplies and inverts the 4x4 matrices that carry a point from the world to the screen,
 * working in double precision and narrowing to float in a separate step. The two projections share
 * the remembered screen size, so Model_SetScreenSize has to run first if a negative aspect is to
 * follow the screen. The routines that can fail test their input before their first write to the
 * output.
 */
#include "library/model/RzModelMath.h"

#include <cmath>

namespace RuZiv {

namespace {

int g_RememberedWidth = 0;
int g_RememberedHeight = 0;

constexpr double kMinimumDepthRange = 0.0001;
constexpr double kMinimumHalfAngleSine = 0.0001;
constexpr double kSingularDeterminant = 1e-7;

double& At(Matrix4D& m, int row, int column) { return m.m[row * 4 + column]; }
double At(const Matrix4D& m, int row, int column) { return m.m[row * 4 + column]; }

// Zero counts as a given aspect and is returned as it is. A remembered 1280 x 720 gives 720 / 1280
// = 0.5625; the non-zero test also keeps a zero width out of the division.
double DefaultAspect(double aspect) {
  if (aspect >= 0) return aspect;
  if (g_RememberedWidth != 0 && g_RememberedHeight != 0)
    return static_cast<double>(g_RememberedHeight) / static_cast<double>(g_RememberedWidth);
  return 0.75;
}

// The determinant of the 3x3 matrix left when `row` and `column` are struck.
double Minor(const Matrix4D& m, int row, int column) {
  int rows[3];
  int columns[3];
  // r and c advance only past the indices that are kept: striking row 1 leaves rows 0, 2 and 3.
  for (int i = 0, r = 0, c = 0; i < 4; ++i) {
    if (i != row) rows[r++] = i;
    if (i != column) columns[c++] = i;
  }
  const auto e = [&](int r, int c) { return At(m, rows[r], columns[c]); };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

double Dot(const Vector3D& a, const Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

int Model_SetScreenSize(int width, int height) {
  g_RememberedWidth = width;
  g_RememberedHeight = height;
  return width;
}

int ModelMath_Mat4Identity(Matrix4* out) {
  *out = Matrix4{};
  // Steps of 5 walk the diagonal: elements 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) out->m[i * 5] = 1.0f;
  return 0;
}

int ModelMath_Mat4IdentityD(Matrix4D* out) {
  *out = Matrix4D{};
  for (int i = 0; i < 4; ++i) out->m[i * 5] = 1.0;
  return 0;
}

int ModelMath_Mat4DoubleToFloat(Matrix4* out, const Matrix4D* in) {
  for (int i = 0; i < 16; ++i) out->m[i] = static_cast<float>(in->m[i]);
  return 0;
}

int ModelMath_Mat4MultiplyD(Matrix4D* out, const Matrix4D* a, const Matrix4D* b) {
  // Gathered in a local because later elements still read a and b, either of which may be the
  // output.
  Matrix4D product{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      At(product, r, c) = At(*a, r, 0) * At(*b, 0, c) + At(*a, r, 1) * At(*b, 1, c) + At(*a, r, 2) * At(*b, 2, c) +
                          At(*a, r, 3) * At(*b, 3, c);
  if (out != nullptr) *out = product;
  return 0;
}

int ModelMath_Mat4InverseD(Matrix4D* out, const Matrix4D* in) {
  // The copy lets out and in be the same matrix, as every element written below still needs the
  // original's minors.
  const Matrix4D source = *in;
  double determinant = 0;
  for (int c = 0; c < 4; ++c) determinant += ((c % 2) == 0 ? 1 : -1) * At(source, 0, c) * Minor(source, 0, c);
  // The limit is absolute, not relative to the elements: a uniform scale of 0.001 has determinant
  // 1e-9 and is refused, while 0.01 gives 1e-6 and passes.
  if (determinant > -kSingularDeterminant && determinant < kSingularDeterminant) return -1;
  // Minor takes (c, r), not (r, c), because the inverse is the transposed cofactor matrix divided
  // by the determinant.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      At(*out, r, c) = (((r + c) % 2) == 0 ? 1 : -1) * Minor(source, c, r) / determinant;
  return 0;
}

int ModelMath_Mat4PerspectiveD(Matrix4D* out, double fieldOfView, double nearZ, double farZ, double aspect) {
  aspect = DefaultAspect(aspect);
  if (std::fabs(farZ - nearZ) < kMinimumDepthRange) return -1;
  const double sine = std::sin(fieldOfView / 2);
  const double cosine = std::cos(fieldOfView / 2);
  if (std::fabs(sine) < kMinimumHalfAngleSine) return -1;
  const double cotangent = cosine / sine;
  *out = Matrix4D{};
  At(*out, 0, 0) = aspect * cotangent;
  At(*out, 1, 1) = cotangent;
  // Element (2, 3) copies z into w, so after the divide near lands on depth 0 and far on 1. With
  // near 1 and far 101 the terms are 1.01 and -1.01: z = 101 gives (102.01 - 1.01) / 101 = 1.
  At(*out, 2, 2) = farZ / (farZ - nearZ);
  At(*out, 2, 3) = 1;
  At(*out, 3, 2) = -nearZ * farZ / (farZ - nearZ);
  return 0;
}

int ModelMath_Mat4OrthographicD(Matrix4D* out, double size, double nearZ, double farZ, double aspect) {
  aspect = DefaultAspect(aspect);
  if (std::fabs(nearZ - farZ) < kMinimumDepthRange) return -1;
  *out = Matrix4D{};
  // size / aspect is the visible width: 480 / 0.75 = 640, so x = 320 lands on 1.
  At(*out, 0, 0) = 2 / (size / aspect);
  At(*out, 1, 1) = 2 / size;
  At(*out, 2, 2) = 1 / (farZ - nearZ);
  At(*out, 3, 2) = nearZ / (nearZ - farZ);
  At(*out, 3, 3) = 1;
  return 0;
}

int ModelMath_Mat4ViewportD(Matrix4D* out, double centreX, double centreY, double width, double height) {
  *out = Matrix4D{};
  At(*out, 0, 0) = width * 0.5;
  At(*out, 1, 1) = height * -0.5;
  At(*out, 2, 2) = 1;
  At(*out, 3, 3) = 1;
  At(*out, 3, 0) = centreX;
  At(*out, 3, 1) = centreY;
  return 0;
}

int ModelMath_Mat4LookAtD(Matrix4D* out, const Vector3D* eye, const Vector3D* target, const Vector3D* up) {
  Vector3D z{};
  Vector3D x{};
  Vector3D y{};
  // The target must differ from the eye, and up must not be parallel to the line between them;
  // otherwise a zero vector reaches the normalisation and is divided by its zero length.
  ModelMath_Vec3SubD(&z, target, eye);
  ModelMath_Vec3CrossD(&x, up, &z);
  ModelMath_Vec3CrossD(&y, &z, &x);
  ModelMath_Vec3NormalizeD(&x, &x);
  ModelMath_Vec3NormalizeD(&y, &y);
  ModelMath_Vec3NormalizeD(&z, &z);
  const Vector3D axes[3] = {x, y, z};
  *out = Matrix4D{};
  for (int axis = 0; axis < 3; ++axis) {
    At(*out, 0, axis) = axes[axis].x;
    At(*out, 1, axis) = axes[axis].y;
    At(*out, 2, axis) = axes[axis].z;
    // Minus the eye's distance along each axis, so that the eye itself maps to the origin.
    At(*out, 3, axis) = -Dot(axes[axis], *eye);
  }
  At(*out, 3, 3) = 1;
  return 0;
}

int ModelMath_Vec3SubD(Vector3D* out, const Vector3D* a, const Vector3D* b) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
  return 0;
}

int ModelMath_Vec3CrossD(Vector3D* out, const Vector3D* a, const Vector3D* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return 0;
}

// out may be in, as the look-at routine relies on: the length and all three quotients are computed
// before the assignment.
int ModelMath_Vec3NormalizeD(Vector3D* out, const Vector3D* in) {
  const double length = std::sqrt(Dot(*in, *in));
  *out = {in->x / length, in->y / length, in->z / length};
  return 0;
}

}  // namespace RuZiv
