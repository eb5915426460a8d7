// Lines wider than one pixel: an odd width along an axis is a filled box
// centred on the line; anything else is the quadrilateral spanned by the
// line moved half the width to either side along its normal.

#include <cstdint>

#include "library/core/numeric/RzMath.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/prim/RzGraphicsPrimSoft.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"

namespace RuZiv {

int Graphics_Prim_ThickLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
  if (thickness <= 1) return Graphics_Prim_Line(x1, y1, x2, y2, colour, 1);
  const std::int64_t half = thickness / 2;
  if (thickness % 2 == 1) {
    if (x1 == x2) {
      return Graphics_Prim_FillBox(Prim_Saturate(x1 - half), y1, Prim_Saturate(std::int64_t{x1} + thickness - half), y2, colour);
    }
    if (y1 == y2) {
      return Graphics_Prim_FillBox(x1, Prim_Saturate(y1 - half), x2, Prim_Saturate(std::int64_t{y1} + thickness - half), colour);
    }
  }
  Graphics_WaitWhileInactive();
  Prim_Switch2D();
  const float dx = static_cast<float>(x2) - static_cast<float>(x1);
  const float dy = static_cast<float>(y2) - static_cast<float>(y1);
  const float length = Math_SqrtF(dx * dx + dy * dy);
  const float scale = static_cast<float>(thickness) * 0.5f / length;
  const float nx = dy * scale, ny = -dx * scale;
  const float ax = static_cast<float>(x1), ay = static_cast<float>(y1);
  const float bx = static_cast<float>(x2), by = static_cast<float>(y2);
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_DrawQuad(ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny, colour, 1);
  } else {
    Graphics_Screen_CountDraw();
    Graphics_Soft_DrawQuad(ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny, colour, 1);
  }
  return 0;
}

}  // namespace RuZiv
