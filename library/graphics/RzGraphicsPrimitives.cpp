/*
 * Writes the filled box's rectangle, colour and current blend as one line to the call trace and
 * returns the trace's result; snprintf cuts text beyond the buffer.
 */
#include "library/graphics/RzGraphicsPrimitives.h"

#include <cstdio>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

int Graphics_Prim_FillBox(int x1, int y1, int x2, int y2, std::uint32_t color) {
  char call[128];
  std::snprintf(call, sizeof call, "Graphics_Prim_FillBox(%d,%d,%d,%d,%06X) blend %d/%d", x1, y1, x2, y2,
                static_cast<unsigned>(color), g_GraphicsState.blendMode, g_GraphicsState.blendParam);
  return CallTrace_Record(call);
}

}  // namespace RuZiv
