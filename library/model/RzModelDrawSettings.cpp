// The propagation of visibility, colour scale and opacity from a model
// through its frames to its meshes, and the semi-transparency test.
#include "library/model/RzModelDraw.h"

namespace RuZiv {

namespace {

// The walk below keeps at most one waiting sibling per level, so the stack grows with the depth of
// the frame tree and not with the number of frames.
constexpr int kWalkDepth = 1024;

// The child's effective settings from its own and its parent's effective
// ones (the model's own for a frame without a parent).
void ComputeFrom(const ModelDrawSettings& parent, const ModelDrawSettings& own, ModelDrawSettings* effective) {
  // When neither side has a colour scale, the old numbers stay in `effective`, so readers must
  // test hasColourScale first.
  if (!parent.hasColourScale) {
    effective->hasColourScale = own.hasColourScale;
    if (own.hasColourScale)
      for (int i = 0; i < 16; ++i) effective->colourScale[i] = own.colourScale[i];
  } else if (!own.hasColourScale) {
    effective->hasColourScale = 1;
    for (int i = 0; i < 16; ++i) effective->colourScale[i] = parent.colourScale[i];
  } else {
    effective->hasColourScale = 1;
    // Multiplied entry by entry, not as a matrix product: 0.5 under a parent's 0.5 gives 0.25.
    // Opacity combines the same way.
    for (int i = 0; i < 16; ++i) effective->colourScale[i] = own.colourScale[i] * parent.colourScale[i];
  }
  effective->opacity = own.opacity * parent.opacity;
  effective->visible = own.visible && parent.visible ? 1 : 0;
}

void ComputeMesh(const ModelFrame& frame, ModelMesh* mesh) {
  ComputeFrom(frame.effective, mesh->own, &mesh->effective);
  // Opacity and colour scale feed the transparency test, so its cached answer no longer holds.
  mesh->semiTransparentKnown = 0;
}

bool IsChanged(const ModelFrame& frame) {
  return frame.changeMask != nullptr && Model_IsMarkedChanged(frame.changeMask, frame.changeWords);
}

void ClearMask(const ModelChangeMask* mask, std::uint32_t* words) {
  // A mask is either an array of words or, when that is null, a single bit pattern for the first
  // word.
  if (mask->words != nullptr) {
    for (int i = 0; i < mask->wordCount; ++i) words[i] &= ~mask->words[i];
  } else {
    words[0] &= ~mask->single;
  }
}

void ComputeFrameAndMeshes(ModelFrame* frame) {
  ModelHandleData* model = frame->model;
  // Reads the parent's effective settings, so the parent must have been computed first; the walk
  // from the top down sees to that.
  ComputeFrom(frame->parent != nullptr ? frame->parent->effective : model->settings, frame->own, &frame->effective);
  const ModelBaseFrame* base = frame->base;
  for (int i = 0; i < base->meshCount; ++i) ComputeMesh(*frame, &model->meshes[base->firstMesh + i]);
}

}  // namespace

void Model_UpdateDrawSettings(ModelFrame* frame, ModelMesh* mesh) {
  if (frame == nullptr) frame = mesh->frame;
  // With no change marked on the frame, its effective settings are taken as current and only the
  // mesh, if one was given, is recomputed.
  if (!IsChanged(*frame)) {
    if (mesh != nullptr) {
      ComputeMesh(*frame, mesh);
      if (mesh->changeMask != nullptr) mesh->changeWords[0] &= ~mesh->changeMask->single;
    }
    return;
  }
  ModelHandleData* model = frame->model;
  struct Visit {
    ModelFrame* frame;
    bool siblings;
  };
  Visit stack[kWalkDepth];
  int depth = 0;
  // Bit 0 of the first word marks a change to the model itself. All marks are then cleared and the
  // walk starts at frame 0 and follows its siblings, recomputing the whole tree.
  if (model->changeWords != nullptr && (model->changeWords[0] & 1u) != 0) {
    for (int i = 0; i < model->changeWordBytes / 4; ++i) model->changeWords[i] = 0;
    stack[depth++] = {&model->frames[0], true};
  } else {
    ModelFrame* top = frame;
    // Goes on to the root even past unchanged frames, because a changed ancestor further up would
    // make anything computed below it stale.
    for (ModelFrame* up = frame->parent; up != nullptr; up = up->parent)
      if (IsChanged(*up)) top = up;
    ClearMask(top->changeMask, top->changeWords);
    // The siblings of the top frame do not depend on it, so the walk stays within its subtree.
    stack[depth++] = {top, false};
  }
  while (depth > 0) {
    const Visit visit = stack[--depth];
    ComputeFrameAndMeshes(visit.frame);
    // The frame is already computed when its child is pushed, so the child finds its parent
    // current. Children are pushed with `siblings` set, which brings in the rest of their row.
    if (visit.siblings && visit.frame->nextSibling != nullptr && depth < kWalkDepth)
      stack[depth++] = {visit.frame->nextSibling, true};
    if (visit.frame->firstChild != nullptr && depth < kWalkDepth) stack[depth++] = {visit.frame->firstChild, true};
  }
}

namespace {

// The first source that applies decides: the model's override, its own loaded texture, the base's
// user override, then the base's texture.
bool TextureHasAlpha(const ModelHandleData& model, int index) {
  const ModelTexture& texture = model.textures[index];
  if (texture.overrideSet) return texture.overrideHasAlpha != 0;
  if (texture.loaded) return texture.hasAlpha != 0;
  if (texture.base->userOverride) return texture.base->userOverrideHasAlpha != 0;
  return texture.base->hasAlpha != 0;
}

bool IsOpaque(const ModelHandleData& model, const ModelMesh& mesh) {
  const ModelMaterial& material = *mesh.material;
  // -1 means that the mesh does not override the material's value.
  const int blendMode = mesh.blendModeOverride != -1 ? mesh.blendModeOverride : material.blendMode;
  const int blendParam = mesh.blendParamOverride != -1 ? mesh.blendParamOverride : material.blendParam;
  if (blendMode != 1 || blendParam != 255) return false;
  // With vertex colours in use, the material's alpha and the colour scale are not consulted; the
  // mesh's vertexAlpha flag decides instead.
  if (!mesh.base->usesVertexDiffuse) {
    if (material.colour[3] != 1.0f) return false;
    if (mesh.effective.hasColourScale && mesh.effective.colourScale[3] != 1.0f) return false;
  } else if (mesh.base->vertexAlpha != 0) {
    return false;
  }
  // An exact comparison: an opacity of 0.5 under a parent's 1.0 stays 0.5 and makes the mesh
  // semi-transparent.
  if (mesh.effective.opacity != 1.0f) return false;
  return material.diffuseTextureCount == 0 || !TextureHasAlpha(model, material.diffuseTexture);
}

}  // namespace

int Model_CheckMeshSemiTransparent(ObjectHandle handle, int meshIndex) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr || model->base == nullptr || meshIndex < 0 || meshIndex >= model->base->meshCount) return -1;
  ModelMesh& mesh = model->meshes[meshIndex];
  // Has to precede the cache test, because the update is what clears semiTransparentKnown.
  if (mesh.changeMask != nullptr && Model_IsMarkedChanged(mesh.changeMask, mesh.changeWords))
    Model_UpdateDrawSettings(nullptr, &mesh);
  if (mesh.semiTransparentKnown) return mesh.semiTransparent;
  mesh.semiTransparentKnown = 1;
  mesh.semiTransparent = IsOpaque(*model, mesh) ? 0 : 1;
  return mesh.semiTransparent;
}

}  // namespace RuZiv
