/*
 * Answers questions about graph handles: their size, whether they are alive, whether they can be
 * drawn into and which memory image they have. Nearly everything goes through
 * Graphics_Graph_Lookup, which turns a handle into its record or null, and a null record becomes
 * each query's failure value. Screen codes are not handles, and only the plain size query gives
 * them a size. Because a lookup waits for a pending load by default, even a simple query may
 * block.
 */
#include "library/graphics/RzGraphicsGraph.h"

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

// Only the two codes that have a screen size count here; the draw target accepts more codes than
// these.
bool IsScreenCode(ObjectHandle graph) { return graph == kDrawTargetBackScreen || graph == kDrawTargetFrontScreen; }

void Put(int* out, int value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int Graphics_Graph_QuerySize(ObjectHandle graph, int* width, int* height) {
  if (IsScreenCode(graph)) {
    int screenWidth = 0;
    int screenHeight = 0;
    Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
    Put(width, screenWidth);
    Put(height, screenHeight);
    return 0;
  }
  const GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  if (entry == nullptr) return -1;
  Put(width, entry->width);
  Put(height, entry->height);
  return 0;
}

int Graphics_Graph_QueryTextureSize(ObjectHandle graph, int* width, int* height) {
  GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  if (entry == nullptr || entry->original == nullptr) return -1;
  GraphOriginalImage* original = entry->original;
  // A hardware graph may be split over several textures, and only the first is reported. The count
  // is tested before tile 0 is touched; a hardware graph without tiles answers with its own size,
  // as a software graph does.
  if (original->request.hardware != 0 && original->store.hardware.tileCount > 0) {
    const GraphTextureTile& first = Graph_Tiles(original)[0];
    Put(width, first.textureWidth);
    Put(height, first.textureHeight);
    return 0;
  }
  Put(width, entry->width);
  Put(height, entry->height);
  return 0;
}

int Graphics_Graph_Delete(ObjectHandle graph) { return Handle_DeleteAnyType(graph); }

GraphHandleData* Graphics_Graph_Lookup(ObjectHandle graph, int noWait) {
  // The sign is tested first, which turns away every negative screen code before its bits are read
  // as a type.
  if (graph < 0 || ((graph & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Graph) return nullptr;
  if (Handle_Lookup(graph) == nullptr) return nullptr;
  if (noWait == 0 && Handle_WaitAsync(graph) < 0) return nullptr;
  // The handle is looked up again because the entry found before the wait may be gone after it;
  // the earlier result is not reused.
  return reinterpret_cast<GraphHandleData*>(Handle_Lookup(graph));
}

int Graphics_Graph_IsValid(ObjectHandle graph) { return Graphics_Graph_Lookup(graph) != nullptr ? 1 : 0; }

int Graphics_Graph_Count() {
  // The count is read only while the type is registered; otherwise the answer is 0.
  const HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Graph];
  return type.initialized != 0 ? type.count : 0;
}

int Graphics_Graph_HasAltSurfaceFlag(ObjectHandle graph) {
  const GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  if (entry == nullptr || entry->original == nullptr) return 0;
  const GraphTextureRequest& request = entry->original->request;
  return request.hardware != 0 && request.multisampleCount != 0 ? 1 : 0;
}

int Graphics_Graph_IsDrawable(const GraphHandleData* graph) {
  return graph != nullptr && graph->original != nullptr && graph->original->request.drawable != 0 ? 1 : 0;
}

MEMIMG* Graphics_Graph_SoftImage(GraphHandleData* graph) {
  // The hardware test comes first, so the software image is examined only for graphs made without
  // hardware.
  if (graph == nullptr || graph->original == nullptr || graph->original->request.hardware != 0) return nullptr;
  return MemImgIsValid(&graph->image.software) != 0 ? &graph->image.software : nullptr;
}

}  // namespace RuZiv
