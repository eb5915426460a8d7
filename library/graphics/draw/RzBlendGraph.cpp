#include "library/graphics/draw/RzBlendGraph.h"

#include <algorithm>
#include <cstdarg>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace RuZiv {

namespace {

// How many values each kind reads.
constexpr int kKindParameterCounts[kBlendGraphKindCount] = {1, 2, 0};

int ClampByte(int value) { return std::clamp(value, 0, 255); }

bool IsKnownKind(int kind) { return static_cast<unsigned>(kind) < static_cast<unsigned>(kBlendGraphKindCount); }

}  // namespace

int Graphics_BlendGraph_Set(ObjectHandle graph, int kind, const int* parameters) {
  GraphicsState& g = g_GraphicsState;
  GraphHandleData* blend = nullptr;
  if (graph > 0) {
    blend = Graphics_Graph_Lookup(graph);
    if (blend == nullptr) return -1;
  }
  g.blendGraph = blend != nullptr ? graph : -1;
  Graphics_WaitWhileInactive();

  int block[kBlendGraphParameterCount] = {};
  if (blend != nullptr && IsKnownKind(kind) && parameters != nullptr) {
    for (int i = 0; i < kKindParameterCounts[kind]; ++i) block[i] = ClampByte(parameters[i]);
    if (kind == 1) {
      g.blendGraphBorderPosition = block[0];
      g.blendGraphBorderRange = block[1];
      if (!Graphics_DrawsOnHardware()) MemImgSetBlendGraphRamp(block[0], block[1]);
    }
  }
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_SetBlendGraph(blend, kind, block);
  } else {
    g.softwareBlendImage = Graphics_Graph_SoftImage(blend);
  }
  return 0;
}

int Graphics_BlendGraph_SetVar(ObjectHandle graph, int kind, ...) {
  if (!IsKnownKind(kind)) return -1;
  int parameters[2] = {};
  va_list arguments;
  va_start(arguments, kind);
  for (int i = 0; i < kKindParameterCounts[kind]; ++i) parameters[i] = va_arg(arguments, int);
  va_end(arguments);
  return Graphics_BlendGraph_Set(graph, kind, parameters);
}

int Graphics_BlendGraph_SetKind1(ObjectHandle graph, int borderPosition, int borderRange) {
  return Graphics_BlendGraph_SetVar(graph, 1, borderPosition, borderRange);
}

int Graphics_Graph_DrawWithBlendGraph(int x, int y, ObjectHandle graph, int transparent, ObjectHandle blendGraph,
                                      int borderPosition, int borderRange) {
  const GraphicsState& g = g_GraphicsState;
  const ObjectHandle keptGraph = g.blendGraph;
  const int keptPosition = g.blendGraphBorderPosition;
  const int keptRange = g.blendGraphBorderRange;
  Graphics_BlendGraph_SetVar(blendGraph, 1, borderPosition, borderRange);
  Graphics_Graph_DrawAt(x, y, graph, transparent);
  Graphics_BlendGraph_SetVar(keptGraph, 1, keptPosition, keptRange);
  return 0;
}

int Graphics_BlendGraph_CheckCovers(const GraphHandleData* graph) {
  const GraphicsState& g = g_GraphicsState;
  if (Graphics_DrawsOnHardware()) return 0;
  if (g.blendGraphScreen != 0) return -1;
  const GraphHandleData* blend = Graphics_Graph_Lookup(g.blendGraph);
  if (blend == nullptr) return -1;
  return blend->width < graph->width || blend->height < graph->height ? -1 : 0;
}

}  // namespace RuZiv
