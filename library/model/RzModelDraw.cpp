// The flush of a pending model and its draw: visible meshes gathered frame
// by frame, put in order, and handed to the back end.
#include "library/model/RzModelDraw.h"

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelMath3x4.h"
#include "library/movie/RzMovie.h"

namespace RuZiv {

int Model_FlushPendingDraw() {
  ModelHandleData* model = g_ModelSystem.pendingDraw;
  if (model == nullptr) return 0;
  g_ModelSystem.pendingDraw = nullptr;
  return Model_DrawPending(model);
}

namespace {

// List 0 takes the opaque meshes, or all visible ones when the base sorts by material. Lists 1 and
// 2 take the semi-transparent ones, split by the base mesh's listChoice.
struct MeshLists {
  ModelMesh** lists[3];
  int counts[3];
};

// Three lists of `meshCount` each; the buffer only grows.
bool PrepareSortBuffer(int meshCount, MeshLists* lists) {
  ModelSystemState& s = g_ModelSystem;
  // The capacity counts meshes per list, not pointers: 10 meshes need 30 pointers. A later model
  // with 4 meshes reuses that buffer, its lists still starting at 0, 10 and 20.
  if (meshCount > s.sortCapacity) {
    Memory_Free(s.sortBuffer);
    // Cleared before the allocation, so that after a failure the capacity matches the null buffer
    // and the next draw allocates again.
    s.sortCapacity = 0;
    s.sortBuffer = static_cast<ModelMesh**>(
        Memory_Alloc(sizeof(ModelMesh*) * 3 * static_cast<std::size_t>(meshCount), __FILE__, __LINE__));
    if (s.sortBuffer == nullptr) return false;
    s.sortCapacity = meshCount;
  }
  for (int i = 0; i < 3; ++i) {
    lists->lists[i] = s.sortBuffer + static_cast<std::size_t>(i) * s.sortCapacity;
    lists->counts[i] = 0;
  }
  return true;
}

// Only override textures can bring in a movie here; its frame is brought up to date before any
// mesh is drawn.
void UpdateMovieTextures(const ModelHandleData& model) {
  for (int i = 0; i < model.base->textureCount; ++i) {
    const ModelTexture& texture = model.textures[i];
    if (!texture.overrideSet) continue;
    const GraphHandleData* graph = Graphics_Graph_Lookup(texture.overrideGraph, 0);
    // A movie whose graph is gone is skipped.
    if (graph != nullptr && graph->original != nullptr && graph->original->movie != -1)
      Movie_UpdateFrame(graph->original->movie, 0);
  }
}

// All eight corners of the frame's box outside one plane of the view.
bool OutsideView(const ModelFrame& frame) {
  const float* lo = frame.base->boundsMin;
  const float* hi = frame.base->boundsMax;
  const Vector3 box[8] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]},
                          {lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]}, {lo[0], lo[1], hi[2]},
                          {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}};
  Vector3 corners[8];
  // The box is stored in the frame's own space, so its corners go through the world matrix before
  // the camera test.
  for (int i = 0; i < 8; ++i) ModelMath_Mat3x4TransformPoint(&corners[i], &box[i], &frame.world);
  return Graphics_Camera_CheckBoxInView(corners) == 1;
}

bool MeshChanged(const ModelMesh& mesh) {
  return mesh.changeMask != nullptr && Model_IsMarkedChanged(mesh.changeMask, mesh.changeWords);
}

// Before the first entry of a greater material index, so equal indices
// keep their order of arrival.
void InsertByMaterial(const ModelBaseHandleData& base, ModelMesh* mesh, MeshLists* lists) {
  ModelMesh** list = lists->lists[0];
  int& count = lists->counts[0];
  // The distance from the start of the base's material array is the material's index.
  const auto key = [&base](const ModelMesh* m) { return m->material->base - base.materials; };
  int at = 0;
  while (at < count && key(list[at]) <= key(mesh)) ++at;
  // With indices 0, 2, 2, 5 in the list, a new 2 gets place 3 and the 5 moves up by one.
  for (int i = count; i > at; --i) list[i] = list[i - 1];
  list[at] = mesh;
  ++count;
}

void GatherFrame(ModelHandleData* model, ModelFrame* frame, MeshLists* lists) {
  const ModelBaseHandleData& base = *model->base;
  const ModelBaseFrame& baseFrame = *frame->base;
  if (baseFrame.meshCount == 0) return;
  // The effective settings have to be current before `visible` is read, since a hidden ancestor
  // hides this frame too.
  if (frame->changeMask != nullptr && Model_IsMarkedChanged(frame->changeMask, frame->changeWords))
    Model_UpdateDrawSettings(frame, nullptr);
  if (!frame->effective.visible) return;
  // The box test is skipped for copy-draw bases, while a shadow map is drawn, and for frames that
  // opt out of it.
  if (!base.copyDrawMode && !g_GraphicsState.shadowMapDrawing && !baseFrame.noViewTest &&
      OutsideView(*frame))
    return;
  for (int i = 0; i < baseFrame.meshCount; ++i) {
    const int index = baseFrame.firstMesh + i;
    ModelMesh* mesh = &model->meshes[index];
    if (MeshChanged(*mesh)) Model_UpdateDrawSettings(nullptr, mesh);
    if (!mesh->effective.visible) continue;
    // Sorting by material bypasses the transparency test, so lists 1 and 2 stay empty for such a
    // base.
    if (base.sortByMaterial) {
      InsertByMaterial(base, mesh, lists);
      continue;
    }
    // The answer is cached in the mesh; an update of its settings drops it, which is why the
    // update above comes first.
    if (!mesh->semiTransparentKnown) Model_CheckMeshSemiTransparent(model->header.handle, index);
    const int list = !mesh->semiTransparent ? 0 : (mesh->base->listChoice == 0 ? 1 : 2);
    lists->lists[list][lists->counts[list]++] = mesh;
  }
}

void DrawList(const MeshLists& lists, int list) {
  for (int i = 0; i < lists.counts[list]; ++i) Model_Hardware_DrawMesh(lists.lists[list][i], -1);
}

}  // namespace

int Model_DrawPending(ModelHandleData* model) {
  if (!g_ModelSystem.initialised) return -1;
  ModelBaseHandleData* base = model->base;
  UpdateMovieTextures(*model);
  MeshLists lists{};
  // Done before DrawBegin, so that a failed allocation leaves no draw begun and no state to
  // restore.
  if (!PrepareSortBuffer(base->meshCount, &lists)) return -1;
  if (base->shapeCount > 0) Model_Hardware_UpdateShapes(model->header.handle);
  // The draw may change the RGB constant, so the caller's values are kept in the layer's state and
  // put back after DrawEnd.
  int* rgb = g_ModelSystem.savedRgbConstant;
  Graphics_DrawState_GetRgbConstant(&rgb[0], &rgb[1], &rgb[2]);
  Model_Hardware_DrawBegin(model);
  for (int f = 0; f < base->frameCount; ++f) GatherFrame(model, &model->frames[f], &lists);
  const int mode = g_ModelSystem.semiTransDrawMode;
  // Mode 0 draws everything, 2 only list 0 and 1 only the semi-transparent lists; any other value
  // draws nothing. List 0 goes first so that semi-transparent meshes blend over what is already
  // there.
  if (mode == 0 || mode == 2) DrawList(lists, 0);
  if (mode == 0 || mode == 1) {
    DrawList(lists, 1);
    DrawList(lists, 2);
  }
  Model_Hardware_DrawEnd();
  Graphics_DrawState_SetRgbConstant(rgb[0], rgb[1], rgb[2]);
  return 0;
}

}  // namespace RuZiv
