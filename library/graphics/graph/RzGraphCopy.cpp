// Copies into a graph: from another graph or from the current draw target.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

int Graphics_Graph_CopyGraphRect(ObjectHandle sourceHandle, int sourceSurface, int sourceMip, int left, int top,
                                 int right, int bottom, int destX, int destY, ObjectHandle destHandle) {
  GraphHandleData* destination = Graphics_Graph_Lookup(destHandle);
  if (destination == nullptr || destination->original == nullptr) return -1;
  GraphHandleData* source = Graphics_Graph_Lookup(sourceHandle);
  if (source != nullptr && source->original == nullptr) return -1;
  const GraphicsState& g = g_GraphicsState;
  const int sourceWidth = source != nullptr ? source->width : g.targetWidth;
  const int sourceHeight = source != nullptr ? source->height : g.targetHeight;
  if (!(0 <= left && left < right && right <= sourceWidth && 0 <= top && top < bottom && bottom <= sourceHeight)) {
    return -1;
  }
  if (destX < 0 || destY < 0 || std::int64_t{destX} + (right - left) > destination->width ||
      std::int64_t{destY} + (bottom - top) > destination->height) {
    return -1;
  }
  if (destination->original->request.hardware == 0) {
    const MEMIMG* from = source != nullptr ? Graphics_Graph_SoftImage(source) : &g.softScreens[0];
    MEMIMG* to = Graphics_Graph_SoftImage(destination);
    if (from == nullptr || to == nullptr) return -1;
    const win32::RECT rect{left, top, right, bottom};
    return MemImgCopyRect(to, from, &rect, destX, destY) < 0 ? -1 : 0;
  }
  const GraphRectCopy copy{source,       source != nullptr ? sourceHandle : g.drawTargets[0],
                           sourceSurface, sourceMip,
                           sourceWidth,   sourceHeight,
                           {left, top, right, bottom},
                           destination,   destX,
                           destY};
  return Graphics_Hardware_CopyGraphRect(&copy) < 0 ? -1 : 0;
}

int Graphics_Graph_CopyFromScreen(int left, int top, int right, int bottom, ObjectHandle handle) {
  const GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr || graph->width != right - left || graph->height != bottom - top) return -1;
  const GraphicsState& g = g_GraphicsState;
  return Graphics_Graph_CopyGraphRect(g.drawTargets[0], g.surfaceIndex[0], g.mipLevel[0], left, top, right, bottom, 0, 0,
                                      handle);
}

}  // namespace RuZiv
