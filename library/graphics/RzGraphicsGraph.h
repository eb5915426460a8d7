#pragma once
// Graph handles: lookup and validity, the size queries, and what the draw
// target and the fonts ask of a graph. The records are in
// graph/RzGraphRecord.h; creation and transfers in graph/RzGraphCreate.h.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// The graph's size; -2 and -4 give the screen's. Either output may be
// null. 0, or -1 for an invalid handle (the outputs are left alone).
int Graphics_Graph_QuerySize(ObjectHandle graph, int* width, int* height);
// The texture size of the original's first tile (hardware) or the graph's
// own size (software). Screen codes are refused (-1).
int Graphics_Graph_QueryTextureSize(ObjectHandle graph, int* width, int* height);
// Deletes a handle of any type (0); an invalid handle changes nothing (-1).
int Graphics_Graph_Delete(ObjectHandle graph);
// Sets *flag to 0 now; the graph's deletion sets it to 1. 0, or -1 for an
// invalid handle.
int Graphics_Graph_SetDeleteNotify(ObjectHandle graph, std::int32_t* flag);

// The entry of a live graph handle (type 1), or null; waits for the
// graph's pending load first unless noWait.
GraphHandleData* Graphics_Graph_Lookup(ObjectHandle graph, int noWait = 0);
// 1 for a live graph (after waiting for its load), else 0.
int Graphics_Graph_IsValid(ObjectHandle graph);
// The number of live graphs.
int Graphics_Graph_Count();
// 1 for a hardware graph made with multisampling, else 0.
int Graphics_Graph_HasAltSurfaceFlag(ObjectHandle graph);
// 1 when the graph was made to be drawn into.
int Graphics_Graph_IsDrawable(const GraphHandleData* graph);
// The memory image the software path draws into, or null.
MEMIMG* Graphics_Graph_SoftImage(GraphHandleData* graph);
// 1 when deleting all graphs keeps this one: keepOnDeleteAll, or
// keepUntilEnd while the graphics system is not terminating.
int Graphics_Graph_IsKeptByDeleteAll(HandleEntryHeader* entry);
// Deletes every graph not kept (above), every shadow map and the back
// ends' graph caches; the shadow-map deletion's result.
int Graphics_Graph_DeleteAll();
// Marks the graph to be deleted at a device reset instead of restored. 0,
// or -1 for an invalid handle. Does not wait for a pending load.
int Graphics_Graph_SetDeleteOnReset(ObjectHandle graph, int flag);
// Deletes every graph with a store that is marked so. 0.
int Graphics_Graph_DeleteMarkedOnReset();
// The handle type's delete callback: releases what the graph holds. 0.
int Graphics_Graph_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv
