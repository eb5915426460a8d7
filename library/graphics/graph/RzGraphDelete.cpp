// What deleting a graph releases: the draw target and the depth buffer it
// was, its view and its share of the original image (textures or memory
// image freed with the last graph), its share of the kept source, and the
// caller's delete-notify int.

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/screen/RzGraphicsCapture.h"

namespace RuZiv {

namespace {

// Takes the graph out of each draw target slot in use. Slot 0 goes back to the front screen and is
// never left without a target, while the other slots may stay empty, marked by -1.
void LeaveDrawTargets(ObjectHandle handle) {
  GraphicsState& g = g_GraphicsState;
  if (g.drawTargets[0] == handle) Graphics_DrawTarget_Set(kDrawTargetFrontScreen);
  // The count is capped at the array size, so the loop cannot run past the slot arrays.
  const int slots = g.drawTargetCount < kDrawTargetSlots ? g.drawTargetCount : kDrawTargetSlots;
  for (int slot = 1; slot < slots; ++slot) {
    if (g.drawTargets[slot] != handle) continue;
    g.drawTargets[slot] = -1;
    g.surfaceIndex[slot] = 0;
    g.mipLevel[slot] = 0;
    Graphics_Hardware_RefreshTargetTextureFlag();
    Graphics_Hardware_SetRenderTarget(slot, -1, 0, 0);
  }
}

// Drops one share of the original, and the last holder frees it. With three graphs on one image,
// two calls only lower the count to 2 and then 1; the third reaches 0 and frees the pixels and the
// record itself. The pointer must not be used after the call.
void ReleaseOriginal(GraphOriginalImage* original) {
  if (--original->referenceCount > 0) return;
  Handle_DeleteAnyType(original->movie);
  if (original->request.hardware != 0) {
    Graphics_Hardware_ReleaseTexture(original);
  } else {
    MemImgRelease(&original->store.software);
  }
  Memory_Free(original);
}

}  // namespace

// Only the pointer is stored, so the caller's int must stay alive until the graph is deleted or
// another call replaces the pointer. It is zeroed here and set to 1 in Graphics_Graph_OnDelete.
int Graphics_Graph_SetDeleteNotify(ObjectHandle handle, std::int32_t* flag) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr) return -1;
  graph->deleteNotify = flag;
  if (flag != nullptr) *flag = 0;
  return 0;
}

// A result of 1 spares the graph. keepUntilEnd protects it only until termination starts, while
// keepOnDeleteAll holds even then.
int Graphics_Graph_IsKeptByDeleteAll(HandleEntryHeader* entry) {
  const auto* graph = reinterpret_cast<const GraphHandleData*>(entry);
  if (graph->keepOnDeleteAll != 0) return 1;
  return graph->keepUntilEnd != 0 && g_GraphicsState.terminating == 0 ? 1 : 0;
}

int Graphics_Graph_DeleteAll() {
  HandleType_DeleteAll(kHandleType_Graph, &Graphics_Graph_IsKeptByDeleteAll);
  const int result = HandleType_DeleteAll(kHandleType_ShadowMap, nullptr);
  Graphics_Hardware_ReleaseGraphCaches();
  return result;
}

int Graphics_Graph_SetDeleteOnReset(ObjectHandle handle, int flag) {
  GraphHandleData* graph = Graphics_Graph_Lookup(handle, 1);
  if (graph == nullptr) return -1;
  graph->deleteOnReset = flag != 0 ? 1 : 0;
  return 0;
}

int Graphics_Graph_DeleteMarkedOnReset() {
  // As in Graphics_Graph_IsKeptByDeleteAll, 1 keeps the entry. A graph without an original is kept
  // even when marked.
  HandleType_DeleteAll(kHandleType_Graph, [](HandleEntryHeader* entry) {
    const auto* graph = reinterpret_cast<const GraphHandleData*>(entry);
    return graph->original != nullptr && graph->deleteOnReset != 0 ? 0 : 1;
  });
  return 0;
}

int Graphics_Graph_OnDelete(HandleEntryHeader* entry) {
  auto* graph = reinterpret_cast<GraphHandleData*>(entry);
  // The draw target slots and the depth buffer let go of the handle first, while the graph still
  // has its texture.
  LeaveDrawTargets(entry->handle);
  if (Graphics_DrawTarget_GetDepthGraph() == entry->handle) Graphics_DrawTarget_SetDepthGraph(kDefaultDepthGraph);
  if (GraphOriginalImage* original = graph->original; original != nullptr) {
    // The request flag is read before the share is dropped, because ReleaseOriginal may free the
    // record that holds it.
    if (original->request.hardware == 0) MemImgRelease(&graph->image.software);
    graph->original = nullptr;
    ReleaseOriginal(original);
  }
  Graphics_KeptSource_Release(graph->keptSource);
  graph->keptSource = nullptr;
  if (graph->deleteNotify != nullptr) *graph->deleteNotify = 1;
  return 0;
}

}  // namespace RuZiv
