#pragma once
// The 3D transforms and the camera as far as the draw state needs them:
// every change of draw target resets the camera to look at the centre of
// the new target, so that a 3D point at z = 0 lands on the pixel a 2D draw
// of the same x and y would. Each transform is kept as doubles and as
// floats; on hardware the float one is sent. (The products of the
// transforms, projecting points, lights beyond the default one and fog
// switching join them with the 3D drawing.)

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelMath.h"

namespace RuZiv {

// 60 degrees, as the float it is kept in.
inline constexpr double kDefaultFieldOfView = 1.0471975803375244;
inline constexpr double kDefaultNear = 10.0;
inline constexpr double kDefaultFar = 10000.0;
// The tangent of 30 degrees: the eye distance at which the target's height
// fills the default field of view.
inline constexpr double kTanHalfDefaultFieldOfView = 0.57735026;

int Graphics_Transform_SetWorldMatrix(const Matrix4* matrix);
int Graphics_Transform_SetWorldMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetViewMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetProjectionMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetViewportMatrixD(const Matrix4D* matrix);

// Rebuilds the projection from its kind (0 perspective, 1 orthographic, 2
// the user matrix) and the target's height / width times the aspect
// factor.
int Graphics_Camera_UpdateProjection();
int Graphics_Camera_SetViewCenter(double x, double y);
int Graphics_Camera_SetEyeTarget(const Vector3D* eye, const Vector3D* target, const Vector3D* up);
// 1 when the eight world-space corners of a box all lie outside one plane
// of the view volume of the current view and projection (so nothing of the
// box can show), else 0.
int Graphics_Camera_CheckBoxInView(const Vector3 corners[8]);
// The camera reset for the current target's size.
int Graphics_DrawTarget_ApplyCamera(ObjectHandle previousTarget);

int Graphics_DrawState_SetFogRange(float start, float end);

// The default light, a directional light; the light table itself comes
// with the 3D drawing, so these only hand out and take back its handle.
ObjectHandle Graphics_Light_CreateDefault(float x, float y, float z);
int Graphics_Light_Delete(ObjectHandle light);
// Every light but the default one.
int Graphics_Light_DeleteAll();

}  // namespace RuZiv
