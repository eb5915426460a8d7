/*
 * Prepares a graph draw and supplies the steps that wrap it. The handle is resolved into a
 * GraphDrawCall, which the later steps and the back ends read, so the lookup has to succeed first.
 * The mask and the blend state then decide which brackets go round the draw, and those are closed
 * in the reverse of the order they were opened.
 */
#include "library/graphics/draw/RzGraphDraw_Internal.h"

#include <algorithm>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"
#include "library/graphics/prim/RzGraphicsSubBlendEmu.h"
#include "library/graphics/mask/RzMask.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

// The size is the handle's own, while the kind is read from the original behind it. On failure the
// call is left untouched.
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
  // This comes before the lookup, so with an empty draw area even an invalid handle gives Nothing,
  // not Fail.
  if (g.drawAreaEmpty != 0) return GraphDrawStart::Nothing;
  Graphics_WaitWhileInactive();
  if (!GraphDraw_Find(graph, call)) return GraphDrawStart::Fail;
  if (g.blendGraph > 0) {
    call->blendGraph = Graphics_Graph_Lookup(g.blendGraph);
    if (Graphics_BlendGraph_CheckCovers(call->graph) != 0) return GraphDrawStart::Fail;
  }
  const ObjectHandle movie = call->graph->original->movie;
  // The movie's frame is updated before the draw reads the graph.
  if (movie > 0) Movie_UpdateFrame(movie, 0);
  Graphics_Hardware_Begin2D();
  return GraphDrawStart::Draw;
}

namespace {

// A device without blend operations draws subtraction in passes.
bool DeviceLacksBlendOperations() { return g_GraphicsState.blendOperationsSupported == 0; }

}  // namespace

GraphDrawBracket GraphDraw_BracketNeeded(const GraphDrawCall& call) {
  const bool subtracting = g_GraphicsState.blendMode == kBlendSubtract;
  return {g_MaskState.active != 0, subtracting && call.hardware && DeviceLacksBlendOperations()};
}

win32::RECT GraphDraw_ClampToArea(win32::RECT rect) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom) {
    return rect;
  }
  // A rectangle wholly outside collapses onto the edge: 700 to 800 in an area ending at 640
  // becomes 640 to 640, which is empty.
  return {std::clamp(rect.left, area.left, area.right), std::clamp(rect.top, area.top, area.bottom),
          std::clamp(rect.right, area.left, area.right), std::clamp(rect.bottom, area.top, area.bottom)};
}

void GraphDraw_OpenBracket(const GraphDrawBracket& bracket, const win32::RECT& rect) {
  if (bracket.masked) Mask_DrawBegin(rect);
  if (bracket.emulated) Graphics_SubBlendEmu_Begin(rect);
}

void GraphDraw_CloseBracket(const GraphDrawBracket& bracket, const win32::RECT& rect) {
  // The emulation was opened inside the mask, so it has to end first.
  if (bracket.emulated) Graphics_SubBlendEmu_End(rect);
  if (bracket.masked) Mask_DrawEnd(rect);
}

MEMIMG* GraphDraw_SoftTarget() { return g_GraphicsState.softwareTarget; }
const MEMIMG* GraphDraw_SoftWeight() { return g_GraphicsState.softwareBlendImage; }

}  // namespace RuZiv
