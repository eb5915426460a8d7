// Whether a box can show: its corners in clip space against the six planes
// of the view volume (-w <= x, y <= w, 0 <= z <= w).
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

int Graphics_Camera_CheckBoxInView(const Vector3 corners[8]) {
  Matrix4D viewProjection{};
  ModelMath_Mat4MultiplyD(&viewProjection, &g_GraphicsState.view, &g_GraphicsState.projection);
  // Per plane, how many corners lie outside it.
  int outside[6] = {};
  for (int i = 0; i < 8; ++i) {
    const Vector3D point{corners[i].x, corners[i].y, corners[i].z};
    Vector3D clip{};
    double w = 0;
    ModelMath_Vec4TransformD(&clip, &w, &point, 1, &viewProjection);
    outside[0] += clip.x < -w;
    outside[1] += clip.x > w;
    outside[2] += clip.y < -w;
    outside[3] += clip.y > w;
    outside[4] += clip.z < 0;
    outside[5] += clip.z > w;
  }
  for (int count : outside)
    if (count == 8) return 1;
  return 0;
}

}  // namespace RuZiv
