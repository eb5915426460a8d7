/*
 * Projects the frame's origin and a point one outline width beside it, then widens the width if
 * the two land too close together on screen.
 */
#include "library/model/RzModelOutlineWidth.h"

#include <cmath>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

namespace {

double ScreenX(const Vector3D& point) {
  Vector3D out{};
  Graphics_Camera_ProjectPoint(&out, &point);
  return out.x;
}

}  // namespace

float Model_OutlineWidth(const ModelFrame* frame, const ModelMaterial* material) {
  float width = material->outlineWidths[0];
  const double* view = g_GraphicsState.view.m;
  const Vector3D origin{frame->world.m[0][3], frame->world.m[1][3], frame->world.m[2][3]};
  // The camera's x axis in the world: the view matrix's first column.
  const Vector3D aside{origin.x + width * view[0], origin.y + width * view[4], origin.z + width * view[8]};
  const double span = std::fabs(ScreenX(aside) - ScreenX(origin));
  const double target = material->outlineWidths[1] >= 1e-7f ? material->outlineWidths[1] : 1.125;
  // The span is taken as proportional to the width: 0.02 spanning 0.5 against a target of 1.125
  // becomes 0.045. A span below 1e-8 is not divided by; a fixed factor is used instead, so a zero
  // width stays zero.
  if (target > span) width = span >= 1e-8 ? static_cast<float>(width * target / span) : width * 10000000.0f;
  return width;
}

}  // namespace RuZiv
