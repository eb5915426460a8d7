// Points through the camera and back, and whether a box can show.
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

namespace {

// Sends the point in with a w of 1 and divides by the w that comes back. The result is written
// only after the transform has read the point, so out and point may be the same vector.
void Divided(Vector3D* out, const Vector3D& point, const Matrix4D& m) {
  Vector3D v{};
  double w = 0;
  ModelMath_Vec4TransformD(&v, &w, &point, 1.0, &m);
  *out = {v.x / w, v.y / w, v.z / w};
}

}  // namespace

int Graphics_Camera_ProjectPoint(Vector3D* out, const Vector3D* point) {
  Graphics_Transform_Update();
  Divided(out, *point, g_GraphicsState.worldViewProjectionViewport);
  return 0;
}

int Graphics_Camera_UnprojectPoint(Vector3D* out, const Vector3D* point) {
  GraphicsState& g = g_GraphicsState;
  // The inverse is kept between calls and computed only while inverseBuilt is 0. A matrix with no
  // inverse leaves the flag at 0, so the next call tries again.
  if (g.inverseBuilt == 0) {
    if (ModelMath_Mat4InverseD(&g.inverseProduct, &g.worldViewProjectionViewport) != 0) {
      *out = {-1, -1, -1};
      return 0;
    }
    ModelMath_Mat4DoubleToFloat(&g.inverseProductF, &g.inverseProduct);
    g.inverseBuilt = 1;
  }
  Divided(out, *point, g.inverseProduct);
  return 0;
}

// Returns 1 when the box cannot show: all eight corners lie behind one and the same plane. Each
// corner gets a mask with one bit per plane, and the masks are ANDed: 000011 and 000010 leave
// 000010, while 000001 and 000010 leave nothing. A box can therefore lie outside and still return
// 0 when no single plane rejects all its corners.
int Graphics_Camera_CheckBoxInView(const Vector3 corners[8]) {
  Graphics_Transform_Update();
  const PlaneD* planes = g_GraphicsState.frustumPlanes;
  int behindAll = 0x3F;
  for (int i = 0; i < 8; ++i) {
    int behind = 0;
    for (int p = 0; p < 6; ++p) {
      const double value = planes[p].a * corners[i].x + planes[p].b * corners[i].y + planes[p].c * corners[i].z + planes[p].d;
      if (value < 0) behind |= 1 << p;
    }
    behindAll &= behind;
  }
  return behindAll != 0 ? 1 : 0;
}

}  // namespace RuZiv
