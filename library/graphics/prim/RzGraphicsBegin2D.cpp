#include "library/graphics/prim/RzGraphicsBegin2D.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

int Graphics_Hardware_Begin2D() {
  GraphicsState& g = g_GraphicsState;
  if (!Graphics_DrawsOnHardware() || g.transform2DActive != 0) return 0;
  Graphics_Hardware_FlushAll();
  g.transform2DActive = 1;
  g.projectionSent = 0;
  g.viewportSent = 0;
  // The back end combines the identity kept for 2D with the draw area's
  // projection.
  Graphics_Hardware_ApplyProjection(0);
  return 0;
}

}  // namespace RuZiv
