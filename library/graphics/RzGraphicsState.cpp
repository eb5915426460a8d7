/*
 * Holds the single, initially zeroed draw-state record and fills its unset texture address modes
 * with clamp.
 */
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

GraphicsState g_GraphicsState = {};

void Graphics_State_ClampUnsetAddressModes() {
  for (auto& stage : g_GraphicsState.textureAddressModes) {
    for (int& mode : stage) {
      if (mode == 0) mode = kTextureAddressClamp;
    }
  }
}

}  // namespace RuZiv
