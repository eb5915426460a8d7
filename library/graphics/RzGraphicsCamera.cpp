// The camera: projection settings, look-at, the angles read back from the
// view, and the reset for a new draw target.
#include <cmath>

#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

namespace {

// Used for the default camera: the near plane lies at this fraction of the eye's distance from the
// z = 0 plane, the far plane kFarBeyondEye behind that plane.
constexpr double kNearFraction = 0.1;
constexpr double kFarBeyondEye = 20000.0;
constexpr double kPi = 3.14159265358979323846;
// Below this the view's z column has no horizontal part: the camera looks
// straight up or down.
constexpr double kVerticalLimit = 1e-8;

Vector3D ToDoubles(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Must run after a change to the kind, field of view, clip distances, target size or aspect
// factor, since the matrix is built from them only here. The aspect is height over width, 0.75 for
// 640 x 480, and stays 1 while the target has no width. A user matrix is sent as it stands, but a
// later switch to a built kind overwrites it.
int Graphics_Camera_UpdateProjection() {
  GraphicsState& g = g_GraphicsState;
  double aspect = 1.0;
  if (g.projectionKind != kProjectionUser && g.targetWidth != 0)
    aspect = static_cast<double>(g.targetHeight) / g.targetWidth * g.aspectFactor;
  // Kinds 0 and 1 build into the user matrix, which is then sent.
  if (g.projectionKind == kProjectionPerspective) {
    ModelMath_Mat4PerspectiveD(&g.userProjection, g.fieldOfView, g.nearZ, g.farZ, aspect);
  } else if (g.projectionKind == kProjectionOrthographic) {
    ModelMath_Mat4OrthographicD(&g.userProjection, g.orthographicSize, g.nearZ, g.farZ, aspect);
  }
  return Graphics_Transform_SetProjectionMatrixD(&g.userProjection);
}

int Graphics_Camera_UsePerspective(float fieldOfView) {
  GraphicsState& g = g_GraphicsState;
  g.projectionKind = kProjectionPerspective;
  g.fieldOfView = fieldOfView;
  Graphics_Camera_UpdateProjection();
  return 0;
}

// With a user matrix the distances are only stored; they take effect once a built projection is
// chosen.
int Graphics_Camera_SetClipDistances(float nearZ, float farZ) {
  GraphicsState& g = g_GraphicsState;
  g.nearZ = nearZ;
  g.farZ = farZ;
  Graphics_Camera_UpdateProjection();
  return 0;
}

int Graphics_Camera_SetProjectionMatrix(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  g.projectionKind = kProjectionUser;
  g.userProjection = *matrix;
  Graphics_Camera_UpdateProjection();
  return 0;
}

// Moves the centre through the viewport matrix alone, leaving projection and view as they are. The
// extent comes from the target size, so a new target needs this call again.
int Graphics_Camera_SetViewCenter(double x, double y) {
  GraphicsState& g = g_GraphicsState;
  g.viewCentre[0] = x;
  g.viewCentre[1] = y;
  Matrix4D viewport{};
  ModelMath_Mat4ViewportD(&viewport, x, y, g.targetWidth * static_cast<double>(g.viewCentreScale),
                          g.targetHeight * static_cast<double>(g.viewCentreScale));
  return Graphics_Transform_SetViewportMatrixD(&viewport);
}

int Graphics_Camera_SetEyeTarget(const Vector3D* eye, const Vector3D* target, const Vector3D* up) {
  GraphicsState& g = g_GraphicsState;
  g.cameraEye = *eye;
  g.cameraTarget = *target;
  g.cameraUp = *up;
  g.cameraSet = 1;
  // The up vector made perpendicular to the view direction.
  Vector3D direction{};
  // Two cross products drop the part of `up` that lies along the view: direction (0,0,1) with up
  // (0,1,1) gives upright (0,1,0). `up` must not be parallel to the direction, where both products
  // are zero.
  Vector3D side{};
  Vector3D upright{};
  ModelMath_Vec3SubD(&direction, target, eye);
  ModelMath_Vec3CrossD(&side, &direction, up);
  ModelMath_Vec3CrossD(&upright, &side, &direction);
  ModelMath_Vec3NormalizeD(&upright, &upright);
  Matrix4D view{};
  ModelMath_Mat4LookAtD(&view, eye, target, &upright);
  // The view has to be set before the angles are updated, because they are read from the state's
  // view and not from this local matrix.
  Graphics_Transform_SetViewMatrixD(&view);
  g.cameraView = view;
  Graphics_Camera_UpdateFromView();
  return 0;
}

int Graphics_Camera_SetEyeTargetF(const Vector3* eye, const Vector3* target, const Vector3* up) {
  const Vector3D e = ToDoubles(*eye);
  const Vector3D t = ToDoubles(*target);
  const Vector3D u = ToDoubles(*up);
  return Graphics_Camera_SetEyeTarget(&e, &t, &u);
}

// Takes the view apart one turn at a time: the horizontal angle from the z column, then the
// vertical one with that turn undone, then the twist with both undone. An identity view gives 0
// for all three.
int Graphics_Camera_UpdateFromView() {
  GraphicsState& g = g_GraphicsState;
  const auto V = [&g](int row, int column) { return g.view.m[4 * row + column]; };
  double horizontal = 0;
  double vertical = 0;
  double twist = 0;
  // Looking straight up or down, horizontal turn and twist share one axis and cannot be told
  // apart, so horizontal stays 0 and the twist takes the whole turn. Down (negative y) is +pi/2.
  if (std::fabs(V(0, 2)) < kVerticalLimit && std::fabs(V(2, 2)) < kVerticalLimit) {
    vertical = V(1, 2) < 0 ? kPi / 2 : -kPi / 2;
    twist = V(1, 2) < 0 ? Math_Atan2(-V(0, 1), V(2, 1)) : Math_Atan2(-V(0, 1), -V(2, 1));
  } else {
    // A negative value means the camera is tipped over. The horizontal angle is then taken from
    // the opposite direction, k turns negative, and the vertical angle passes pi/2 in size, up to
    // pi.
    const bool upright = V(1, 1) >= 0;
    horizontal = upright ? Math_Atan2(V(0, 2), V(2, 2)) : Math_Atan2(-V(0, 2), -V(2, 2));
    double s1 = 0;
    double c1 = 0;
    Math_SinCos(-horizontal, &s1, &c1);
    const double p = c1 * V(2, 0) - s1 * V(0, 0);
    const double q = s1 * V(2, 0) + c1 * V(0, 0);
    const double k = c1 * V(2, 2) - s1 * V(0, 2);
    if (upright) vertical = Math_Atan2(-V(1, 2), k);
    else if (V(1, 2) > 0) vertical = -Math_Atan2(-k, V(1, 2)) - kPi / 2;
    else vertical = Math_Atan2(-k, -V(1, 2)) + kPi / 2;
    double s2 = 0;
    double c2 = 0;
    Math_SinCos(-vertical, &s2, &c2);
    twist = Math_Atan2(c2 * V(1, 0) - p * s2, q);
  }
  g.cameraAngles[0] = horizontal;
  g.cameraAngles[1] = vertical;
  g.cameraAngles[2] = twist;
  return 0;
}

int Graphics_DrawTarget_ApplyCamera(ObjectHandle /*previousTarget*/) {
  GraphicsState& g = g_GraphicsState;
  const int width = g.targetWidth;
  const int height = g.targetHeight;
  Graphics_DrawArea_Apply(0, 0, width, height);
  g.aspectFactor = 1.0;
  Graphics_Camera_UpdateProjection();
  Matrix4 identity{};
  ModelMath_Mat4Identity(&identity);
  Graphics_Transform_SetWorldMatrix(&identity);
  Graphics_Camera_SetViewCenter(width / 2.0, height / 2.0);
  // The half height is a whole-number division, so 481 rows count as 240. At this distance half
  // the target's height spans half the field of view on the z = 0 plane.
  const double distance = (height / 2) / kTanHalfDefaultFieldOfView;
  const Vector3 eye = {static_cast<float>(width / 2.0), static_cast<float>(height / 2.0), static_cast<float>(-distance)};
  // One unit ahead of the eye, so the camera looks along positive z.
  const Vector3 target = {eye.x, eye.y, static_cast<float>(-distance + 1)};
  const Vector3 up = {0, 1, 0};
  Graphics_Camera_SetEyeTargetF(&eye, &target, &up);
  // The fields are written directly and the projection is built once from the full set; the
  // earlier update still used the previous kind and distances. A distance of 500 gives near 50 and
  // far 20500.
  g.projectionKind = kProjectionPerspective;
  g.fieldOfView = kDefaultFieldOfView;
  g.nearZ = distance * kNearFraction;
  g.farZ = distance + kFarBeyondEye;
  return Graphics_Camera_UpdateProjection();
}

}  // namespace RuZiv
