#pragma once
// The layer's 3D arithmetic over 4x4 matrices and 3-vectors: row-major
// matrices (element of row r, column c at 4r + c), row vectors multiplied
// on the left, the translation in row 3. Left-handed: the camera looks
// along +z. Routines that can fail return 0 or -1 and leave their output
// untouched on -1; the output always comes first. No allocation, no lock:
// they run several times per draw call.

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
// The points with a*x + b*y + c*z + d = 0; (a, b, c) has unit length.
struct PlaneD {
  double a;
  double b;
  double c;
  double d;
};

// Remembers the screen size, whose height / width is the projections'
// default aspect. Returns the width.
int Model_SetScreenSize(int width, int height);

int ModelMath_Mat4Identity(Matrix4* out);
int ModelMath_Mat4IdentityD(Matrix4D* out);
int ModelMath_Mat4FloatToDouble(Matrix4D* out, const Matrix4* in);
// Each element rounded to the nearest float.
int ModelMath_Mat4DoubleToFloat(Matrix4* out, const Matrix4D* in);
// out = a x b (a applied first); out may be a or b, and null stores nothing.
int ModelMath_Mat4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
int ModelMath_Mat4MultiplyD(Matrix4D* out, const Matrix4D* a, const Matrix4D* b);
// out may be in.
int ModelMath_Mat4Transpose(Matrix4* out, const Matrix4* in);
// -1 (out untouched) when the determinant lies strictly within 1e-7 of
// zero; the float form tests the determinant rounded to a float. out may
// be in.
int ModelMath_Mat4Inverse(Matrix4* out, const Matrix4* in);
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

// (-1, -1, -1, -1) for a normal whose squared length is below 1e-9.
// Returns out.
PlaneD* ModelMath_PlaneFromPointNormalD(PlaneD* out, const Vector3D* point, const Vector3D* normal);

// The vector routines allow out to be an input.
int ModelMath_Vec3SubD(Vector3D* out, const Vector3D* a, const Vector3D* b);
int ModelMath_Vec3CrossD(Vector3D* out, const Vector3D* a, const Vector3D* b);
// No test for the zero vector: callers pass non-zero vectors.
int ModelMath_Vec3NormalizeD(Vector3D* out, const Vector3D* in);
float ModelMath_Vec3Dot(const Vector3* a, const Vector3* b);
// (-1, -1, -1) when the squared length (as a float) is below 1e-7.
Vector3 ModelMath_Vec3Normalize(Vector3 v);
// 0 when the squared length (as a float) is below 1e-7.
float ModelMath_Vec3Length(Vector3 v);
// (x, y, z, 1) x m without the w column and without division.
int ModelMath_Vec3TransformPoint(Vector3* out, const Vector3* v, const Matrix4* m);
// (x, y, z, 0) x m: the translation is left out.
int ModelMath_Vec3TransformDirection(Vector3* out, const Vector3* v, const Matrix4* m);
// All four components of (x, y, z, w) x m, without division.
int ModelMath_Vec4TransformD(Vector3D* outXyz, double* outW, const Vector3D* inXyz, double inW, const Matrix4D* m);

}  // namespace RuZiv
