// Filling a rectangle of a graph, or the whole graph, with one colour.

#include <algorithm>
#include <cstdint>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

namespace {

constexpr int kClearNotPossible = 2;

int Clamp255(int value) { return std::clamp(value, 0, 255); }

bool CoversOriginal(const GraphHandleData* graph) {
  return graph->x == 0 && graph->y == 0 && graph->width == graph->original->width &&
         graph->height == graph->original->height;
}

// Packs the colour for the graph's memory image and fills the rectangle
// (which marks its transparency data stale).
void FillMemoryImage(GraphHandleData* graph, const win32::RECT* rect, int red, int green, int blue) {
  MEMIMG* image = &graph->image.software;
  if (MemImgIsValid(image) == 0) return;
  MemImgClearRect(image, rect, ColorFormat_PackColor(image->shared->format, red, green, blue, 255));
}

// The colour written through an upload: an A8R8G8B8 image of the size. A
// whole graph keeps the image as its source, so a cleared graph is
// cleared again after a device loss.
int UploadColour(ObjectHandle handle, int x, int y, int width, int height, int red, int green, int blue, int alpha,
                 bool wholeGraph, int noWait) {
  BaseImage image{};
  if (BaseImage_CreateARGB8(width, height, &image) < 0) return -1;
  BaseImage_Fill(&image, red, green, blue, alpha);
  const int result =
      wholeGraph ? Graphics_Graph_TransferBaseImageKept(&image, nullptr, 0, 0, handle, noWait)
                 : Graphics_Graph_TransferBaseImageRect(&image, nullptr, 0, 0, width, height, x, y, handle, 0, noWait);
  BaseImage_Release(&image);
  return result < 0 ? -1 : 0;
}

}  // namespace

int Graphics_Graph_FillRect(ObjectHandle handle, int x, int y, int width, int height, int red, int green, int blue,
                            int alpha) {
  red = Clamp255(red);
  green = Clamp255(green);
  blue = Clamp255(blue);
  alpha = Clamp255(alpha);
  GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr || graph->original == nullptr) return -1;
  if (x < 0 || y < 0 || width < 0 || height < 0 || std::int64_t{x} + width > graph->width ||
      std::int64_t{y} + height > graph->height) {
    return -1;
  }
  if (width == 0 || height == 0) return 0;
  if (x == 0 && y == 0 && width == graph->width && height == graph->height && CoversOriginal(graph)) {
    return Graphics_Graph_Clear(handle, red, green, blue, alpha, 0);
  }
  if (graph->original->request.hardware == 0) {
    const win32::RECT rect{x, y, x + width, y + height};
    FillMemoryImage(graph, &rect, red, green, blue);
    return 0;
  }
  return UploadColour(handle, x, y, width, height, red, green, blue, alpha, false, 0);
}

int Graphics_Graph_Clear(ObjectHandle handle, int red, int green, int blue, int alpha, int noWait) {
  red = Clamp255(red);
  green = Clamp255(green);
  blue = Clamp255(blue);
  alpha = Clamp255(alpha);
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, noWait);
  if (graph == nullptr || graph->original == nullptr) return -1;
  if (!CoversOriginal(graph)) {
    return Graphics_Graph_FillRect(handle, 0, 0, graph->width, graph->height, red, green, blue, alpha);
  }
  if (graph->original->request.hardware == 0) {
    FillMemoryImage(graph, nullptr, red, green, blue);
    return 0;
  }
  const int cleared = Graphics_Hardware_ClearGraph(graph, red, green, blue, alpha, noWait);
  if (cleared == kClearNotPossible) {
    return UploadColour(handle, 0, 0, graph->width, graph->height, red, green, blue, alpha, true, noWait);
  }
  return cleared < 0 ? -1 : 0;
}

}  // namespace RuZiv
