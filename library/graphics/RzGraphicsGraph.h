#pragma once
// Graph handles, as far as the fonts, the draw target and the handle
// types use them: their size, whether one can be drawn into, and their
// deletion.
//
// Graphs are not created yet (their records, creation and loading come
// with the graph code): a graph entry holds only the handle header, no
// graph can be drawn into, and only the screen codes have a size.

#include "library/core/handles/RzHandle.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

struct GraphHandleData {
  HandleEntryHeader header;
};

// The graph's size; -2 and -4 give the screen's. Either output may be
// null. 0, or -1 for an invalid handle (the outputs are left alone).
int Graphics_Graph_QuerySize(int graph, int* width, int* height);
// Deletes a handle of any type (0); an invalid handle changes nothing (-1).
int Graphics_Graph_Delete(int graph);

// The entry of a live graph handle (type 1), or null; waits for the
// graph's pending load first.
GraphHandleData* Graphics_Graph_Lookup(ObjectHandle graph);
// 1 when the graph was made to be drawn into.
int Graphics_Graph_IsDrawable(const GraphHandleData* graph);
// The memory image the software path draws into, or null.
MEMIMG* Graphics_Graph_SoftImage(GraphHandleData* graph);
// The handle type's delete callback: releases what the graph holds. 0.
int Graphics_Graph_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv
