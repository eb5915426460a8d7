#include "library/graphics/RzGraphicsGraph.h"

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

int Graphics_Graph_QuerySize(int graph, int* width, int* height) {
  if (graph != kDrawTargetBackScreen && graph != kDrawTargetFrontScreen) return -1;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  if (width != nullptr) *width = screenWidth;
  if (height != nullptr) *height = screenHeight;
  return 0;
}

int Graphics_Graph_Delete(int graph) { return Handle_DeleteAnyType(graph); }

GraphHandleData* Graphics_Graph_Lookup(ObjectHandle graph) {
  if (graph < 0 || ((graph & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Graph) return nullptr;
  if (Handle_WaitAsync(graph) < 0) return nullptr;
  return reinterpret_cast<GraphHandleData*>(Handle_Lookup(graph));
}

int Graphics_Graph_IsDrawable(const GraphHandleData* /*graph*/) { return 0; }

MEMIMG* Graphics_Graph_SoftImage(GraphHandleData* /*graph*/) { return nullptr; }

int Graphics_Graph_OnDelete(HandleEntryHeader* /*entry*/) { return 0; }

}  // namespace RuZiv
