// Derived graphs: a new graph that shows a rectangle of another graph's
// original image without copying it.

#include <cstdint>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphTiling.h"

namespace RuZiv {

namespace {

// A new graph made by `make`; deleted again when that fails.
template <typename Make>
ObjectHandle NewGraph(int noWait, Make make) {
  // The handle has to exist before `make` runs, since `make` fills the graph behind it. The caller
  // gets either a finished graph or -1.
  const ObjectHandle handle = Handle_Create(kHandleType_Graph, noWait != 0 ? 1 : 0, -1);
  if (handle < 0) return -1;
  const int result = make(handle);
  Handle_EndCallCount(handle, noWait, result < 0);
  return result < 0 ? -1 : handle;
}

}  // namespace

// Turns an empty graph into a view of the source's original. No pixels are copied and the
// rectangle is not checked here; Graphics_Graph_DeriveCore checks and trims it first.
int Graphics_Graph_CreateDividedCore(ObjectHandle handle, int floatMode, int x, float xF, int y, float yF, int width,
                                     float widthF, int height, float heightF, ObjectHandle source, int noWait) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  const GraphHandleData* from = Graphics_Graph_Lookup(source, noWait);
  if (graph == nullptr || from == nullptr || from->original == nullptr || graph == from) return -1;
  // A graph that already shows an image is refused, because overwriting its pointer would lose a
  // reference that is still counted.
  if (graph->original != nullptr) return -1;
  graph->original = from->original;
  // This share is given back by ReleaseOriginal when the derived graph is deleted, so source and
  // derived graph can be deleted in either order.
  ++graph->original->referenceCount;
  // Shared, so the restore writes the derived graph from the same source.
  graph->keptSource = from->keptSource;
  if (graph->keptSource != nullptr) ++graph->keptSource->referenceCount;
  // Offsets add up, so a view of a view still addresses the original directly: a source at offset
  // 64 with x 16 gives 80.
  graph->sourceOffsetX = from->sourceOffsetX + x;
  graph->sourceOffsetY = from->sourceOffsetY + y;
  graph->sourceOffsetXF = from->sourceOffsetXF + xF;
  graph->sourceOffsetYF = from->sourceOffsetYF + yF;
  graph->x = from->x + x;
  graph->y = from->y + y;
  graph->xF = from->xF + xF;
  graph->yF = from->yF + yF;
  graph->width = width;
  graph->height = height;
  graph->widthF = widthF;
  graph->heightF = heightF;
  // The view inherits the keep flags, so Graphics_Graph_DeleteAll treats it as it treats its
  // source at this moment.
  graph->keepOnDeleteAll = from->keepOnDeleteAll;
  graph->keepUntilEnd = from->keepUntilEnd;
  return Graphics_Graph_SetupTiles(handle, floatMode, noWait);
}

// The start must lie inside the source, but a size reaching past the edge is trimmed, not refused.
// In a source 100 wide, x 80 with width 50 leaves a width of 20.
int Graphics_Graph_DeriveCore(ObjectHandle handle, int floatMode, int x, float xF, int y, float yF, int width,
                              float widthF, int height, float heightF, ObjectHandle source, int noWait) {
  const GraphHandleData* from = Graphics_Graph_Lookup(source, noWait);
  if (from == nullptr) return -1;
  if (x < 0 || x >= from->width || y < 0 || y >= from->height) return -1;
  // Written as a negated range test so that a NaN position, for which every comparison is false,
  // is refused too.
  if (!(xF >= 0.0f && xF < from->widthF && yF >= 0.0f && yF < from->heightF)) return -1;
  if (widthF > from->widthF - xF) widthF = from->widthF - xF;
  if (heightF > from->heightF - yF) heightF = from->heightF - yF;
  // The sum is taken in 64 bits, so a huge width is trimmed instead of wrapping to a negative
  // value and passing the test.
  if (std::int64_t{x} + width > from->width) width = from->width - x;
  if (std::int64_t{y} + height > from->height) height = from->height - y;
  return Graphics_Graph_CreateDividedCore(handle, floatMode, x, xF, y, yF, width, widthF, height, heightF, source,
                                          noWait);
}

// The whole-number form: the float rectangle is the same rectangle converted, and float mode stays
// off.
ObjectHandle Graphics_Graph_Derive(int x, int y, int width, int height, ObjectHandle source) {
  return NewGraph(0, [&](ObjectHandle handle) {
    return Graphics_Graph_DeriveCore(handle, 0, x, static_cast<float>(x), y, static_cast<float>(y), width,
                                     static_cast<float>(width), height, static_cast<float>(height), source, 0);
  });
}

ObjectHandle Graphics_Graph_DeriveF(int floatMode, int x, float xF, int y, float yF, int width, float widthF,
                                    int height, float heightF, ObjectHandle source, int noWait) {
  return NewGraph(noWait, [&](ObjectHandle handle) {
    return Graphics_Graph_DeriveCore(handle, floatMode, x, xF, y, yF, width, widthF, height, heightF, source, noWait);
  });
}

}  // namespace RuZiv
