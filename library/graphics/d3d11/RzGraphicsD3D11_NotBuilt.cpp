// Operations of the Direct3D 11 back end that are not built yet. Each
// fails without a device, as every back-end operation does, and otherwise
// records its call (RzCallTrace) and does nothing.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"

namespace RuZiv {

namespace {

int NotBuilt(const char* name) { return g_D3D11Device == nullptr ? -1 : CallTrace_Record(name); }

}  // namespace

int Graphics_D3D11_DrawPolygonIndexed(const IndexedPolygonDraw*) { return NotBuilt(__func__); }

}  // namespace RuZiv
