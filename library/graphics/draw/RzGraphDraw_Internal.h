#pragma once
// What every graph draw shares: the checks before the draw and the
// bracket around it (the masked draw), run only when needed so that plain
// draws compute no rectangle.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct GraphDrawCall {
  GraphHandleData* graph = nullptr;
  // The blend graph's record, or null when none is set or it is gone.
  GraphHandleData* blendGraph = nullptr;
  // The graph lives in textures and the back end draws it; else it is a
  // memory image the rasteriser draws.
  bool hardware = false;
  int width = 0;
  int height = 0;
};

enum class GraphDrawStart { Draw, Nothing, Fail };

// The checks of a draw: an empty draw area (Nothing), the wait while the
// window is inactive, the graph and the blend graph (looked up and waited
// for; Fail when the graph is gone or the blend graph does not cover it)
// and the movie frame of the graph's image.
GraphDrawStart GraphDraw_Start(ObjectHandle graph, GraphDrawCall* call);
// The graph looked up (waiting for its load); false when it is gone.
bool GraphDraw_Find(ObjectHandle graph, GraphDrawCall* call);
// The result of a draw that did not start: 0 for Nothing, -1 for Fail.
inline int GraphDraw_StartResult(GraphDrawStart start) { return start == GraphDrawStart::Nothing ? 0 : -1; }

// What a draw must be bracketed by: drawing through the mask, a
// subtraction the device cannot blend (drawn in passes), both or none.
struct GraphDrawBracket {
  bool masked;
  bool emulated;
};
GraphDrawBracket GraphDraw_BracketNeeded(const GraphDrawCall& call);
// Each x clamped into the draw area's columns and each y into its rows.
win32::RECT GraphDraw_ClampToArea(win32::RECT rect);
void GraphDraw_OpenBracket(const GraphDrawBracket& bracket, const win32::RECT& rect);
void GraphDraw_CloseBracket(const GraphDrawBracket& bracket, const win32::RECT& rect);

// Runs `draw` (which returns the draw's result) inside the bracket when one
// is needed; `destination` gives the rectangle the draw may change, clamped
// to the draw area when `clamp`.
template <typename Destination, typename Draw>
int GraphDraw_Run(const GraphDrawCall& call, Destination destination, bool clamp, Draw draw) {
  const GraphDrawBracket bracket = GraphDraw_BracketNeeded(call);
  if (!bracket.masked && !bracket.emulated) return draw();
  win32::RECT rect = destination();
  if (clamp) rect = GraphDraw_ClampToArea(rect);
  GraphDraw_OpenBracket(bracket, rect);
  const int result = draw();
  GraphDraw_CloseBracket(bracket, rect);
  return result;
}

// The software path's target and blend-weight image.
MEMIMG* GraphDraw_SoftTarget();
const MEMIMG* GraphDraw_SoftWeight();

}  // namespace RuZiv
