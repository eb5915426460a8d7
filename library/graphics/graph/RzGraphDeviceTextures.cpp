// The graphs' textures around a device reset: released with the old
// device and made again, blank, on the new one before the restore walk
// writes the kept sources back. Several graphs can show one original
// image, so each original is handled once. A movie's own frame surface
// goes with the old device too, so the movie is told to upload it again.

#include <unordered_set>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

namespace {

// Calls `step` once for every original image on the device.
template <typename Step>
int ForEachDeviceOriginal(Step step) {
  const HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Graph];
  if (type.initialized == 0) return 0;
  std::unordered_set<GraphOriginalImage*> done;
  int result = 0;
  for (int index = type.lowestIndex; index <= type.highestIndex && index < type.maximum; ++index) {
    auto* graph = reinterpret_cast<GraphHandleData*>(type.slots[index]);
    if (graph == nullptr || graph->original == nullptr || graph->original->request.hardware == 0) continue;
    if (!done.insert(graph->original).second) continue;
    if (step(graph->original) < 0) result = -1;
  }
  return result;
}

}  // namespace

int Graphics_Graph_ReleaseDeviceTextures() {
  return ForEachDeviceOriginal([](GraphOriginalImage* original) {
    const int result = Graphics_Hardware_ReleaseTexture(original);
    if (original->movie != -1) Movie_InvalidateSurface(original->movie);
    return result;
  });
}

int Graphics_Graph_RecreateDeviceTextures() {
  return ForEachDeviceOriginal([](GraphOriginalImage* original) {
    Graphics_Hardware_ReleaseTexture(original);
    return Graphics_Hardware_CreateTexture(original, nullptr);
  });
}

}  // namespace RuZiv
