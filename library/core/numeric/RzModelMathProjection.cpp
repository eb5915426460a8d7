// The camera-side matrices: projections, viewport and look-at, with the
// remembered screen size that gives the projections their default aspect.
#include <cmath>

#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

namespace {

// Both start at 0, and a 0 in either one counts as no known size in DefaultAspect, which keeps a
// zero width out of its division.
int g_RememberedWidth = 0;
int g_RememberedHeight = 0;

constexpr double kMinimumDepthRange = 0.0001;
constexpr double kMinimumHalfAngleSine = 0.0001;

double& At(Matrix4D& m, int row, int column) { return m.m[row * 4 + column]; }

// A negative aspect asks for the screen's (height / width), or 0.75 while
// no screen size is known; 0 stays 0.
double DefaultAspect(double aspect) {
  if (aspect >= 0) return aspect;
  if (g_RememberedWidth != 0 && g_RememberedHeight != 0)
    return static_cast<double>(g_RememberedHeight) / static_cast<double>(g_RememberedWidth);
  return 0.75;
}

double Dot(const Vector3D& a, const Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

int Model_SetScreenSize(int width, int height) {
  g_RememberedWidth = width;
  g_RememberedHeight = height;
  return width;
}

int ModelMath_Mat4PerspectiveD(Matrix4D* out, double fieldOfView, double nearZ, double farZ, double aspect) {
  aspect = DefaultAspect(aspect);
  if (std::fabs(farZ - nearZ) < kMinimumDepthRange) return -1;
  const double sine = std::sin(fieldOfView / 2);
  const double cosine = std::cos(fieldOfView / 2);
  // The sine is the divisor of the cotangent below. The angle is in radians, since std::sin takes
  // it as it is.
  if (std::fabs(sine) < kMinimumHalfAngleSine) return -1;
  const double cotangent = cosine / sine;
  *out = Matrix4D{};
  // Aspect is height / width, so it narrows x to match y. With a 90 degree field the cotangent is
  // 1, and a 1280 x 720 screen gives 0.5625 here.
  At(*out, 0, 0) = aspect * cotangent;
  At(*out, 1, 1) = cotangent;
  // Together with the 1 that copies z into w, this maps near to 0 and far to 1 after division by
  // w. For near 1 and far 101 the terms are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives 101 /
  // 101 = 1.
  At(*out, 2, 2) = farZ / (farZ - nearZ);
  At(*out, 2, 3) = 1;
  At(*out, 3, 2) = -nearZ * farZ / (farZ - nearZ);
  return 0;
}

int ModelMath_Mat4OrthographicD(Matrix4D* out, double size, double nearZ, double farZ, double aspect) {
  aspect = DefaultAspect(aspect);
  if (std::fabs(nearZ - farZ) < kMinimumDepthRange) return -1;
  *out = Matrix4D{};
  // size / aspect is the visible width: 720 / 0.5625 = 1280.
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
  ModelMath_Vec3SubD(&z, target, eye);
  // The operand order fixes the handedness: up (0, 1, 0) crossed with forward (0, 0, 1) gives
  // right (1, 0, 0). Up must not be parallel to the view direction, or x has no length to
  // normalize.
  ModelMath_Vec3CrossD(&x, up, &z);
  ModelMath_Vec3CrossD(&y, &z, &x);
  ModelMath_Vec3NormalizeD(&x, &x);
  ModelMath_Vec3NormalizeD(&y, &y);
  ModelMath_Vec3NormalizeD(&z, &z);
  const Vector3D axes[3] = {x, y, z};
  *out = Matrix4D{};
  // The axes go into columns, so a row vector times the matrix yields its dot product with each
  // axis. Row 3 then moves the eye to the origin.
  for (int axis = 0; axis < 3; ++axis) {
    At(*out, 0, axis) = axes[axis].x;
    At(*out, 1, axis) = axes[axis].y;
    At(*out, 2, axis) = axes[axis].z;
    At(*out, 3, axis) = -Dot(axes[axis], *eye);
  }
  At(*out, 3, 3) = 1;
  return 0;
}

}  // namespace RuZiv
