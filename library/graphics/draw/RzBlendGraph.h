#pragma once
// The blend graph: a second graph whose brightness weights, pixel by
// pixel, how strongly a drawn graph is blended into the target (screen
// transitions through a rule image). It is part of the draw state and read
// by every graph draw.
//
// Kinds: 0 one value (0-255, not kept); 1 a border position and a border
// range (each 0-255, kept in the draw state; the software path builds its
// weight ramp from them); 2 no values.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"

namespace RuZiv {

inline constexpr int kBlendGraphKindCount = 3;
// The values the back end receives, the used ones first and the rest 0.
inline constexpr int kBlendGraphParameterCount = 16;

// A handle of 0 or below sets no blend graph. -1 (nothing changes) for a
// handle above 0 that is no live graph; else 0.
int Graphics_BlendGraph_Set(ObjectHandle graph, int kind, const int* parameters);
// The kind's values follow as ints. -1 for a kind other than 0-2 (nothing
// changes).
int Graphics_BlendGraph_SetVar(ObjectHandle graph, int kind, ...);
int Graphics_BlendGraph_SetKind1(ObjectHandle graph, int borderPosition, int borderRange);
// Draws the graph at (x, y) through a blend graph of kind 1, then puts the
// previous blend graph and its border back. 0, whatever the draw gave.
int Graphics_Graph_DrawWithBlendGraph(int x, int y, ObjectHandle graph, int transparent, ObjectHandle blendGraph,
                                      int borderPosition, int borderRange);
// Run by the graph draws while a blend graph is set: 0 when the draw may go
// on; -1 on the software path when the blend graph is gone or smaller than
// the drawn graph in either direction (its weights would be read outside
// it). Hardware back ends scale the blend graph themselves: always 0 there.
int Graphics_BlendGraph_CheckCovers(const GraphHandleData* graph);

}  // namespace RuZiv
