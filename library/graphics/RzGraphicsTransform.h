#pragma once
// The 3D transforms, their products and the camera. Each transform is kept
// as doubles and as floats; on hardware the float one is sent. Every change
// of draw target resets the camera to look at the centre of the new target,
// so that a 3D point at z = 0 lands on the pixel a 2D draw of the same x
// and y would.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

// 60 degrees, as the float it is kept in.
inline constexpr double kDefaultFieldOfView = 1.0471975803375244;
inline constexpr double kDefaultNear = 10.0;
inline constexpr double kDefaultFar = 10000.0;
// The tangent of 30 degrees: the eye distance at which the target's height
// fills the default field of view.
inline constexpr double kTanHalfDefaultFieldOfView = 0.57735026;

// ---- Transforms (RzGraphicsTransform.cpp) ----------------------------------

int Graphics_Transform_SetWorldMatrix(const Matrix4* matrix);
int Graphics_Transform_SetWorldMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetViewMatrix(const Matrix4* matrix);
int Graphics_Transform_SetViewMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetProjectionMatrixD(const Matrix4D* matrix);
int Graphics_Transform_SetViewportMatrixD(const Matrix4D* matrix);
// Hands a world matrix to the back end without keeping it (the model
// renderer's own matrices): the stored world is no longer what was sent.
int Graphics_Transform_SendWorldMatrix(const Matrix4* matrix);
// Keeps the front end's texture transform and sends it (stage -1: stages
// 0-3; one stage on Direct3D 9 only).
int Graphics_Transform_SetTextureMatrix(int on, const Matrix4* matrix, int stage);
// Hands a texture transform to the back end without keeping it (a model
// mesh's own): unless it and the front end's are both off, the front end's
// is no longer what the device holds, and the next draw sends it again.
int Graphics_Transform_SendTextureMatrix(int on, const Matrix4* matrix, int stage);
// Rebuilds the products and the view volume when they are stale.
int Graphics_Transform_Update();
// The projection a back end hands its device: in 2D the inverse of the 2D
// viewport alone, in 3D the game's projection and viewport first.
Matrix4 Graphics_Transform_DeviceProjection();
// Sends what a 3D draw needs and was not sent yet.
int Graphics_Hardware_Begin3D(int skipWorld);

// ---- Camera (RzGraphicsCamera.cpp) -----------------------------------------

// Rebuilds the projection from its kind (0 perspective, 1 orthographic, 2
// the user matrix) and the target's height / width times the aspect
// factor.
int Graphics_Camera_UpdateProjection();
int Graphics_Camera_UsePerspective(float fieldOfView);
int Graphics_Camera_SetClipDistances(float nearZ, float farZ);
int Graphics_Camera_SetProjectionMatrix(const Matrix4D* matrix);
int Graphics_Camera_SetViewCenter(double x, double y);
int Graphics_Camera_SetEyeTarget(const Vector3D* eye, const Vector3D* target, const Vector3D* up);
int Graphics_Camera_SetEyeTargetF(const Vector3* eye, const Vector3* target, const Vector3* up);
// The horizontal angle, vertical angle and twist of the view matrix.
int Graphics_Camera_UpdateFromView();
// The camera reset for the current target's size.
int Graphics_DrawTarget_ApplyCamera(ObjectHandle previousTarget);

// ---- Points and boxes (RzGraphicsCameraView.cpp) ---------------------------

// The point through world, view, projection and viewport, divided by w.
int Graphics_Camera_ProjectPoint(Vector3D* out, const Vector3D* point);
// The way back; (-1, -1, -1) when the product cannot be inverted.
int Graphics_Camera_UnprojectPoint(Vector3D* out, const Vector3D* point);
// 1 when the eight world-space corners of a box all lie behind one plane
// of the view volume (so nothing of the box can show), else 0.
int Graphics_Camera_CheckBoxInView(const Vector3 corners[8]);

// ---- Fog and depth (RzGraphicsFogDepth.cpp) --------------------------------

int Graphics_DrawState_SetZEnable(int on);
int Graphics_DrawState_SwitchFog(int on);
int Graphics_DrawState_SetFogRange(float start, float end);
// Sends the whole fog of the draw state (kind, colour, range, switch) to
// the back end again, for a back end that has put its own defaults in
// place of what the front end sent.
int Graphics_DrawState_ResendFog();
// Sends the fog switch to the back end when its record differs.
int Graphics_Hardware_ReapplyFogSwitch();

// ---- Vector helpers on floats ----------------------------------------------

Vector3 Vec3_Cross(const Vector3& a, const Vector3& b);
float Vec3_LengthSquared(const Vector3& v);
Vector3 Vec3_TransformPoint(const Vector3& v, const Matrix4& m);
Vector3 Vec3_TransformDirection(const Vector3& v, const Matrix4& m);

}  // namespace RuZiv
