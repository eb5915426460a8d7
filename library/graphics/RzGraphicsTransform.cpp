/*
 * Keeps the world, view, projection and viewport matrices in double and float, derives their
 * products and the view volume, and hands the matrices to the device. The matrix setters pass
 * through Store, which flushes, overwrites both copies and rebuilds the products at once. When
 * drawing on hardware they then send the new matrix, and world, view and projection also mark
 * theirs as sent. Graphics_Hardware_Begin3D later sends whichever of those three is still
 * unmarked. The Send functions bypass the stored matrices and clear marks, so that the stored ones
 * are sent again.
 */
#include "library/graphics/RzGraphicsTransform.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"

namespace RuZiv {

int g_GraphicsTextureTransformSent = 0;

namespace {

// Stores both precisions of a transform and marks the products stale.
void Store(Matrix4D& doubles, Matrix4& floats, const Matrix4D& matrix) {
  // The flush comes before the matrix changes, so that draws still held back go out under the old
  // transform.
  Graphics_Hardware_FlushAll();
  doubles = matrix;
  ModelMath_Mat4DoubleToFloat(&floats, &matrix);
  // Graphics_Transform_Update returns at once unless this is 0, so it has to be cleared first.
  g_GraphicsState.productsUpToDate = 0;
  Graphics_Transform_Update();
}

Matrix4D ToDoubles(const Matrix4& matrix) {
  Matrix4D doubles{};
  ModelMath_Mat4FloatToDouble(&doubles, &matrix);
  return doubles;
}

Vector3D Corner(double x, double y, double depth) {
  const Vector3D screen{x, y, depth};
  Vector3D out{};
  Graphics_Camera_UnprojectPoint(&out, &screen);
  return out;
}

// The plane through `at` whose normal is the cross product of the two edges.
PlaneD PlaneOf(const Vector3D& at, const Vector3D& towardsA, const Vector3D& towardsB) {
  Vector3D a{};
  Vector3D b{};
  Vector3D normal{};
  ModelMath_Vec3SubD(&a, &towardsA, &at);
  ModelMath_Vec3SubD(&b, &towardsB, &at);
  ModelMath_Vec3CrossD(&normal, &a, &b);
  PlaneD plane{};
  ModelMath_PlaneFromPointNormalD(&plane, &at, &normal);
  return plane;
}

// Positive on the side the normal points to, 0 on the plane and negative behind it; it is a true
// distance only for a normal of length 1.
double Side(const PlaneD& plane, const Vector3D& p) { return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d; }

// The view volume from the draw area's corners: near corners 0-3 and far
// corners 4-7, each set top-left, top-right, bottom-right, bottom-left.
// Every plane is turned so that the volume's middle lies on its positive
// side (which way the edges run depends on the handedness the camera
// gives the screen).
void UpdateViewVolume() {
  GraphicsState& g = g_GraphicsState;
  // An empty area encloses no volume, so corners and planes become zero instead of keeping the
  // values of an earlier area.
  if (g.drawAreaEmpty != 0) {
    for (Vector3D& corner : g.frustumCorners) corner = {};
    for (PlaneD& plane : g.frustumPlanes) plane = {};
    return;
  }
  const float* area = g.drawAreaF;
  // The area runs left, top, right, bottom: 0, 0, 640, 480 gives the corners (0,0), (640,0),
  // (640,480) and (0,480).
  const double xs[4] = {area[0], area[2], area[2], area[0]};
  const double ys[4] = {area[1], area[1], area[3], area[3]};
  Vector3D* c = g.frustumCorners;
  for (int i = 0; i < 4; ++i) {
    c[i] = Corner(xs[i], ys[i], 0.0);
    c[4 + i] = Corner(xs[i], ys[i], 1.0);
  }
  // Each plane passes through three corners of its own face; corner i + 4 is the far end of the
  // edge that starts at near corner i. The left face, for example, takes near top-left 0, near
  // bottom-left 3 and far top-left 4.
  g.frustumPlanes[0] = PlaneOf(c[0], c[3], c[4]);  // left
  g.frustumPlanes[1] = PlaneOf(c[1], c[5], c[2]);  // right
  g.frustumPlanes[2] = PlaneOf(c[0], c[4], c[1]);  // top
  g.frustumPlanes[3] = PlaneOf(c[3], c[2], c[7]);  // bottom
  g.frustumPlanes[4] = PlaneOf(c[0], c[1], c[3]);  // near
  g.frustumPlanes[5] = PlaneOf(c[4], c[7], c[5]);  // far
  Vector3D middle{};
  for (const Vector3D& corner : g.frustumCorners) {
    middle.x += corner.x / 8;
    middle.y += corner.y / 8;
    middle.z += corner.z / 8;
  }
  // Negating all four values keeps the same plane but swaps its sides, so a middle at -5 moves to
  // 5. Afterwards a point lies within the volume when Side is not negative for any of the six
  // planes.
  for (PlaneD& plane : g.frustumPlanes)
    if (Side(plane, middle) < 0) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
}

}  // namespace

int Graphics_Transform_SetWorldMatrix(const Matrix4* matrix) {
  const Matrix4D doubles = ToDoubles(*matrix);
  return Graphics_Transform_SetWorldMatrixD(&doubles);
}

// Store runs first because the device is sent the float copy that Store fills.
int Graphics_Transform_SetWorldMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Store(g.world, g.worldF, *matrix);
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_SetWorldMatrix(&g.worldF);
    g.worldSent = 1;
  }
  return 0;
}

int Graphics_Transform_SetViewMatrix(const Matrix4* matrix) {
  const Matrix4D doubles = ToDoubles(*matrix);
  return Graphics_Transform_SetViewMatrixD(&doubles);
}

int Graphics_Transform_SetViewMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Store(g.view, g.viewF, *matrix);
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_SetViewMatrix(&g.viewF);
    g.viewSent = 1;
  }
  return 0;
}

int Graphics_Transform_SetProjectionMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Store(g.projection, g.projectionF, *matrix);
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_FlushAll();
    // Graphics_Transform_DeviceProjection chooses by this switch, so it is cleared before the
    // projection is applied; left at 1, that function would still yield the 2D projection.
    g.transform2DActive = 0;
    g.projectionSent = 1;
    Graphics_Hardware_ApplyProjection(0);
  }
  return 0;
}

int Graphics_Transform_SetViewportMatrixD(const Matrix4D* matrix) {
  GraphicsState& g = g_GraphicsState;
  Store(g.viewport, g.viewportF, *matrix);
  // The viewport matrix is multiplied into the 3D device projection, so a new viewport means
  // applying the projection again.
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_ApplyProjection(0);
  return 0;
}

// Sends a matrix without storing it in the draw state. Clearing both marks makes the next
// Graphics_Hardware_Begin3D that does not skip the world send the stored world matrix again.
int Graphics_Transform_SendWorldMatrix(const Matrix4* matrix) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_ApplyWorldMatrix(matrix);
  g.worldSent = 0;
  g.transforms3DSent = 0;
  return 0;
}

int Graphics_Transform_SetTextureMatrix(int on, const Matrix4* matrix, int stage) {
  GraphicsState& g = g_GraphicsState;
  g.textureTransformOn = on != 0 ? 1 : 0;
  // A null matrix keeps the stored one, so the transform can be switched without giving its matrix
  // again.
  if (matrix != nullptr) g.textureMatrix = *matrix;
  Graphics_Hardware_SetTextureTransform(on, matrix, stage);
  g_GraphicsTextureTransformSent = 0;
  g.transforms3DSent = 0;
  return 0;
}

// Unlike Graphics_Transform_SetTextureMatrix, this leaves the stored switch and matrix alone. When
// both the given and the stored switch are 0 there is no transform to put back, so the draw state
// is not marked as changed.
int Graphics_Transform_SendTextureMatrix(int on, const Matrix4* matrix, int stage) {
  GraphicsState& g = g_GraphicsState;
  Graphics_Hardware_SetTextureTransform(on, matrix, stage);
  // The next draw hands its settings over, and with them the front end's
  // transform.
  if (on != 0 || g.textureTransformOn != 0) {
    g_GraphicsTextureTransformSent = 0;
    g.stateChanged = 1;
  }
  g.transforms3DSent = 0;
  return 0;
}

// Two-dimensional vertices are already in screen positions, so the inverse 2D viewport alone takes
// them to device space. In 3D, projection and viewport first lead to screen positions, and the
// same inverse then leads back from there.
Matrix4 Graphics_Transform_DeviceProjection() {
  const GraphicsState& g = g_GraphicsState;
  Matrix4D product{};
  if (g.transform2DActive != 0) {
    product = g.viewport2DInverse;
  } else {
    ModelMath_Mat4MultiplyD(&product, &g.projection, &g.viewport);
    // The result overwrites its own left operand, so the multiply has to allow that.
    ModelMath_Mat4MultiplyD(&product, &product, &g.viewport2DInverse);
  }
  Matrix4 projection{};
  ModelMath_Mat4DoubleToFloat(&projection, &product);
  return projection;
}

int Graphics_Transform_Update() {
  GraphicsState& g = g_GraphicsState;
  if (g.productsUpToDate != 0) return 0;
  ModelMath_Mat4MultiplyD(&g.worldView, &g.world, &g.view);
  ModelMath_Mat4MultiplyD(&g.viewProjectionViewport, &g.view, &g.projection);
  ModelMath_Mat4MultiplyD(&g.viewProjectionViewport, &g.viewProjectionViewport, &g.viewport);
  ModelMath_Mat4MultiplyD(&g.worldViewProjectionViewport, &g.world, &g.viewProjectionViewport);
  ModelMath_Mat4DoubleToFloat(&g.worldViewProjectionViewportF, &g.worldViewProjectionViewport);
  Matrix4D rotation{};
  ModelMath_Mat4IdentityD(&rotation);
  // Rows and columns are swapped, so rotation.m[1] takes view.m[4]. For a pure rotation the
  // transpose is the inverse, which turns view directions back into world directions.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation.m[4 * r + c] = g.view.m[4 * c + r];
  g.viewRotation = rotation;
  ModelMath_Mat4DoubleToFloat(&g.viewRotationF, &rotation);
  // Set before UpdateViewVolume, whose unprojection needs the new products; a nested call of this
  // function then returns at once instead of starting over. The inverse still belongs to the old
  // product and is marked as not built.
  g.productsUpToDate = 1;
  g.inverseBuilt = 0;
  UpdateViewVolume();
  return 0;
}

int Graphics_Hardware_Begin3D(int skipWorld) {
  GraphicsState& g = g_GraphicsState;
  if (g.transforms3DSent != 0 || !Graphics_DrawsOnHardware()) return 0;
  if (g.worldSent == 0 && skipWorld == 0) {
    Graphics_Hardware_ApplyWorldMatrix(&g.worldF);
    g.worldSent = 1;
  }
  if (g.viewSent == 0) {
    Graphics_Hardware_ApplyViewMatrix(&g.viewF);
    g.viewSent = 1;
  }
  if (g.projectionSent == 0) {
    // Flushes before leaving the 2D projection, so that waiting 2D draws are not drawn with the 3D
    // one.
    Graphics_Hardware_FlushAll();
    g.transform2DActive = 0;
    Graphics_Hardware_ApplyProjection(0);
    g.projectionSent = 1;
  }
  Graphics_Hardware_SetTextureTransform(g.textureTransformOn, &g.textureMatrix, -1);
  // When the world was skipped and is still unsent, this stays 0, so a later call without
  // skipWorld gets past the early return and sends it.
  g.transforms3DSent = g.worldSent;
  return 0;
}

// The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them
// gives (0,0,-1).
Vector3 Vec3_Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Spares the square root when lengths are only compared: (3,4,0) gives 25 for a length of 5.
float Vec3_LengthSquared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vector3 Vec3_TransformPoint(const Vector3& v, const Matrix4& m) {
  Vector3 out{};
  ModelMath_Vec3TransformPoint(&out, &v, &m);
  return out;
}

Vector3 Vec3_TransformDirection(const Vector3& v, const Matrix4& m) {
  Vector3 out{};
  ModelMath_Vec3TransformDirection(&out, &v, &m);
  return out;
}

}  // namespace RuZiv
