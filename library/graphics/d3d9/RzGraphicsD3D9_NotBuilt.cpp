// Operations of the Direct3D 9 back end that are not built yet. Each fails
// without a device, as every back-end operation does, and otherwise
// records its call (RzCallTrace) and does nothing.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

namespace {

int NotBuilt(const char* name) { return g_D3D9Device == nullptr ? -1 : CallTrace_Record(name); }

}  // namespace

int Graphics_D3D9_DrawPolygonIndexed(const IndexedPolygonDraw*) { return NotBuilt(__func__); }

}  // namespace RuZiv
