#include "library/graphics/RzGraphicsGraph.h"

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

int Graphics_Graph_QuerySize(int graph, int* width, int* height) {
  if (graph != kDrawTargetBackScreen && graph != kDrawTargetDefault) return -1;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  if (width != nullptr) *width = screenWidth;
  if (height != nullptr) *height = screenHeight;
  return 0;
}

int Graphics_Graph_Delete(int graph) { return Handle_DeleteAnyType(graph); }

}  // namespace RuZiv
