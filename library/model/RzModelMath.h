#pragma once
// The layer's 3D arithmetic over 4x4 matrices and 3-vectors: row-major
// matrices (element of row r, column c at 4r + c), row vectors multiplied
// on the left, the translation in row 3. Left-handed: the camera looks
// along +z. So far the routines the graphics front end's transforms and
// camera use.

namespace RuZiv {

struct Matrix4 {
  float m[16];
};
struct Matrix4D {
  double m[16];
};
struct Vector3 {
  float x;
  float y;
  float z;
};
struct Vector3D {
  double x;
  double y;
  double z;
};

// Remembers the screen size, whose height / width is the projections'
// default aspect. Returns the width.
int Model_SetScreenSize(int width, int height);

int ModelMath_Mat4Identity(Matrix4* out);
int ModelMath_Mat4IdentityD(Matrix4D* out);
int ModelMath_Mat4DoubleToFloat(Matrix4* out, const Matrix4D* in);
// out = a x b; out may be a or b, and null stores nothing.
int ModelMath_Mat4MultiplyD(Matrix4D* out, const Matrix4D* a, const Matrix4D* b);
// -1 (out untouched) when the determinant lies within 1e-7 of zero.
int ModelMath_Mat4InverseD(Matrix4D* out, const Matrix4D* in);
// Aspect is height / width; a negative aspect takes the remembered screen's
// (0.75 without one). -1 (out untouched) for near and far closer than
// 0.0001 or a field of view whose half-angle sine is below 0.0001.
int ModelMath_Mat4PerspectiveD(Matrix4D* out, double fieldOfView, double nearZ, double farZ, double aspect);
// `size` is the visible height; -1 for near and far closer than 0.0001.
int ModelMath_Mat4OrthographicD(Matrix4D* out, double size, double nearZ, double farZ, double aspect);
// Device x -1..1 to centre x -/+ width / 2, device y +1 to centre y -
// height / 2 (screen y grows down); depth unchanged.
int ModelMath_Mat4ViewportD(Matrix4D* out, double centreX, double centreY, double width, double height);
int ModelMath_Mat4LookAtD(Matrix4D* out, const Vector3D* eye, const Vector3D* target, const Vector3D* up);

int ModelMath_Vec3SubD(Vector3D* out, const Vector3D* a, const Vector3D* b);
int ModelMath_Vec3CrossD(Vector3D* out, const Vector3D* a, const Vector3D* b);
// No test for the zero vector: callers pass non-zero vectors.
int ModelMath_Vec3NormalizeD(Vector3D* out, const Vector3D* in);

}  // namespace RuZiv
