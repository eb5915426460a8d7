#include "library/graphics/RzGraphicsTransform.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

// Lights are handles of kind 11 with a table of their own.
constexpr ObjectHandle kDefaultLightHandle = (kHandleType_GraphicsInternal << kHandleTypeShift) | (1 << kHandleCheckShift);
constexpr double kNearFraction = 0.1;
constexpr double kFarBeyondEye = 20000.0;

// Stores both precisions of a transform.
void Store(Matrix4D& doubles, Matrix4& floats, const Matrix4D& matrix) {
  doubles = matrix;
  ModelMath_Mat4DoubleToFloat(&floats, &matrix);
}

}  // namespace

int Graphics_Transform_SetWorldMatrix(const Matrix4* matrix) {
  Matrix4D doubles{};
  for (int i = 0; i < 16; ++i) doubles.m[i] = matrix->m[i];
  return Graphics_Transform_SetWorldMatrixD(&doubles);
}

int Graphics_Transform_SetWorldMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_FlushAll();
  Store(g.world, g.worldF, *matrix);
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetWorldMatrix(&g.worldF);
  return 0;
}

int Graphics_Transform_SetViewMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_FlushAll();
  Store(g.view, g.viewF, *matrix);
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetViewMatrix(&g.viewF);
  return 0;
}

int Graphics_Transform_SetProjectionMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_FlushAll();
  Store(g.projection, g.projectionF, *matrix);
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_FlushAll();
    g.transform2DActive = 0;
    g.projectionSent = 1;
    Graphics_Hardware_ApplyProjection(0);
  }
  return 0;
}

int Graphics_Transform_SetViewportMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_FlushAll();
  Store(g.viewport, g.viewportF, *matrix);
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_ApplyProjection(0);
  return 0;
}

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
  Vector3D side{};
  Vector3D upright{};
  ModelMath_Vec3SubD(&direction, target, eye);
  ModelMath_Vec3CrossD(&side, &direction, up);
  ModelMath_Vec3CrossD(&upright, &side, &direction);
  ModelMath_Vec3NormalizeD(&upright, &upright);
  Matrix4D view{};
  ModelMath_Mat4LookAtD(&view, eye, target, &upright);
  return Graphics_Transform_SetViewMatrixD(&view);
}

int Graphics_DrawTarget_ApplyCamera(ObjectHandle /*previousTarget*/) {
  GraphicsState& g = g_GraphicsState;
  const int width = g.targetWidth;
  const int height = g.targetHeight;
  Graphics_DrawArea_Apply(0, 0, width, height);
  g.aspectFactor = 1.0;
  Graphics_Camera_UpdateProjection();
  Matrix4D identity{};
  ModelMath_Mat4IdentityD(&identity);
  Graphics_Transform_SetWorldMatrixD(&identity);
  Graphics_Camera_SetViewCenter(width / 2.0, height / 2.0);
  const double distance = (height / 2) / kTanHalfDefaultFieldOfView;
  // The camera is given in floats.
  const auto f = [](double value) { return static_cast<double>(static_cast<float>(value)); };
  const Vector3D eye = {f(width / 2.0), f(height / 2.0), f(-distance)};
  const Vector3D target = {eye.x, eye.y, f(-distance + 1)};
  const Vector3D up = {0, 1, 0};
  Graphics_Camera_SetEyeTarget(&eye, &target, &up);
  g.projectionKind = kProjectionPerspective;
  g.fieldOfView = kDefaultFieldOfView;
  g.nearZ = distance * kNearFraction;
  g.farZ = distance + kFarBeyondEye;
  return Graphics_Camera_UpdateProjection();
}

int Graphics_DrawState_SetFogRange(float start, float end) {
  FogSettings& fog = g_GraphicsState.fog;
  if (start == fog.start && end == fog.end) return 0;
  Graphics_Hardware_FlushAll();
  fog.start = start;
  fog.end = end;
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetFogRange(start, end);
  return 0;
}

ObjectHandle Graphics_Light_CreateDefault(float /*x*/, float /*y*/, float /*z*/) { return kDefaultLightHandle; }

int Graphics_Light_Delete(ObjectHandle light) { return light == kDefaultLightHandle ? 0 : -1; }

int Graphics_Light_DeleteAll() { return 0; }

}  // namespace RuZiv
