#include "library/graphics/draw/RzGraphDraw_Internal.h"

#include <algorithm>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/image/mask/RzMask.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

bool GraphDraw_Find(ObjectHandle graph, GraphDrawCall* call) {
  GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  if (entry == nullptr || entry->original == nullptr) return false;
  call->graph = entry;
  call->hardware = entry->original->request.hardware != 0;
  call->width = entry->width;
  call->height = entry->height;
  return true;
}

GraphDrawStart GraphDraw_Start(ObjectHandle graph, GraphDrawCall* call) {
  GraphicsState& g = g_GraphicsState;
  if (g.drawAreaEmpty != 0) return GraphDrawStart::Nothing;
  Graphics_WaitWhileInactive();
  if (!GraphDraw_Find(graph, call)) return GraphDrawStart::Fail;
  if (g.blendGraph > 0) {
    call->blendGraph = Graphics_Graph_Lookup(g.blendGraph);
    if (Graphics_BlendGraph_CheckCovers(call->graph) != 0) return GraphDrawStart::Fail;
  }
  const ObjectHandle movie = call->graph->original->movie;
  if (movie > 0) Movie_UpdateFrame(movie, 0);
  Graphics_Hardware_Begin2D();
  return GraphDrawStart::Draw;
}

bool GraphDraw_NeedsBracket() { return g_MaskState.active != 0; }

win32::RECT GraphDraw_ClampToArea(win32::RECT rect) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom) {
    return rect;
  }
  return {std::clamp(rect.left, area.left, area.right), std::clamp(rect.top, area.top, area.bottom),
          std::clamp(rect.right, area.left, area.right), std::clamp(rect.bottom, area.top, area.bottom)};
}

void GraphDraw_OpenBracket(const win32::RECT& rect) { Mask_DrawBegin(rect); }
void GraphDraw_CloseBracket(const win32::RECT& rect) { Mask_DrawEnd(rect); }

MEMIMG* GraphDraw_SoftTarget() { return g_GraphicsState.softwareTarget; }
const MEMIMG* GraphDraw_SoftWeight() { return g_GraphicsState.softwareBlendImage; }

int Graphics_Hardware_Begin2D() {
  GraphicsState& g = g_GraphicsState;
  if (!Graphics_IsHardwareUsed() || g.transform2DActive != 0) return 0;
  Graphics_Hardware_FlushAll();
  g.transform2DActive = 1;
  g.projectionSent = 0;
  g.viewportSent = 0;
  // The back end combines its kept 2D identity with the draw area's
  // projection.
  return Graphics_Hardware_ApplyProjection(0);
}

}  // namespace RuZiv
