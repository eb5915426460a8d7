/*
 * Builds model bases and models by hand from a short layout, so that tests can drive the model
 * layer without loading a file. A test calls MakeBase first and MakeModel with its handle
 * afterwards; the second call links the model to the base and also needs the layout remembered for
 * it. Each handle's arrays are carved from one zeroed block, so only values other than zero are
 * written. Around every test the fixture starts and ends the model system, swaps the graphics API
 * settings and checks that no memory block is left over.
 */
#include "tests/library/model/model_fixture.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardware.h"

namespace model_test {

using namespace RuZiv;

// The block comes zeroed, and the makers rely on it: any field they do not set reads as 0 or null.
BlockCarver::BlockCarver(std::size_t size) : block_(Memory_AllocZeroed(size, __FILE__, __LINE__)) {}

// The settings and the block count are taken before the model system starts, so whatever it
// allocates must be gone again at the end. An api of 0 selects the software path.
ModelLayerTest::ModelLayerTest(int api)
    : savedHardwareUsed_(g_GraphicsHardware.hardwareUsed),
      savedApi_(g_GraphicsHardware.activeApi),
      blocksBefore_(Memory_GetAllocCount()) {
  g_GraphicsHardware.hardwareUsed = api != 0 ? 1 : 0;
  g_GraphicsHardware.activeApi = api;
  Model_InitializeSystem();
  // Calls recorded during the start are dropped, so a test sees only its own.
  CallTrace_Clear();
}

ModelLayerTest::~ModelLayerTest() {
  // The system ends while the test's API is still selected; only then do the saved settings
  // return. The block count comes last, when everything should have been freed.
  Model_TerminateSystem();
  g_ModelSystem.pendingDraw = nullptr;
  g_ModelSystem.semiTransDrawMode = 0;
  g_GraphicsHardware.hardwareUsed = savedHardwareUsed_;
  g_GraphicsHardware.activeApi = savedApi_;
  EXPECT_EQ(Memory_GetAllocCount(), blocksBefore_);
}

ModelHandleData* ModelLayerTest::Model(ObjectHandle handle) {
  return reinterpret_cast<ModelHandleData*>(Handle_Lookup(handle));
}

ModelBaseHandleData* ModelLayerTest::Base(ObjectHandle handle) {
  return reinterpret_cast<ModelBaseHandleData*>(Handle_Lookup(handle));
}

std::vector<std::string> ModelLayerTest::TakeCalls() {
  std::vector<std::string> calls = CallTrace_Get();
  CallTrace_Clear();
  return calls;
}

ObjectHandle ModelLayerTest::MakeBase(const BaseLayout& layout) {
  const ObjectHandle handle = Handle_Create(kHandleType_ModelBase, 0, -1);
  EXPECT_GE(handle, 0);
  ModelBaseHandleData* base = Base(handle);
  const int frames = static_cast<int>(layout.frames.size());
  const int meshes = static_cast<int>(layout.meshes.size());
  // Only frames, meshes and textures add to the size: 2 frames, 3 meshes and 1 texture give 4096 +
  // 256 * 6 = 5632 bytes. Materials and shapes must fit into what is left, so a layout with many
  // of them needs a larger block.
  BlockCarver carver(4096 + 256 * static_cast<std::size_t>(frames + meshes + layout.textureCount));
  base->dataBlock = carver.block();
  base->referenceCount = 1;
  base->copyDrawMode = layout.copyDrawMode;
  base->sortByMaterial = layout.sortByMaterial;
  base->frameCount = frames;
  base->frames = carver.Take<ModelBaseFrame>(frames);
  base->materialCount = layout.materialCount;
  base->materials = carver.Take<ModelBaseMaterial>(layout.materialCount);
  base->textureCount = layout.textureCount;
  base->textures = carver.Take<ModelBaseTexture>(layout.textureCount);
  base->meshCount = meshes;
  base->meshes = carver.Take<ModelBaseMesh>(meshes);
  base->triangleListCount = meshes;
  base->triangleLists = carver.Take<ModelBaseTriangleList>(meshes);
  base->shapeCount = layout.shapeCount;
  base->shapes = carver.Take<ModelBaseShape>(layout.shapeCount);
  base->rigidBodyCount = layout.rigidBodyCount;
  base->jointCount = layout.jointCount;
  for (int f = 0; f < frames; ++f) {
    ModelBaseFrame& frame = base->frames[f];
    std::memcpy(frame.boundsMin, layout.frames[f].boundsMin, sizeof frame.boundsMin);
    std::memcpy(frame.boundsMax, layout.frames[f].boundsMax, sizeof frame.boundsMax);
    frame.noViewTest = layout.frames[f].noViewTest;
    frame.shapeCount = layout.frames[f].shapeCount;
    // A frame without meshes keeps the index past the end. Otherwise the loop runs downwards, so
    // the lowest match is written last. A frame's meshes are described as a start and a count and
    // so must be neighbours: for frames 0, 0, 1, 1, frame 1 gets start 2 and count 2.
    frame.firstMesh = meshes;
    for (int m = meshes - 1; m >= 0; --m)
      if (layout.meshes[m].frame == f) frame.firstMesh = m;
    for (const MeshLayout& mesh : layout.meshes) frame.meshCount += mesh.frame == f ? 1 : 0;
  }
  for (int m = 0; m < meshes; ++m) {
    ModelBaseMesh& mesh = base->meshes[m];
    mesh.frameIndex = layout.meshes[m].frame;
    mesh.materialIndex = layout.meshes[m].material;
    mesh.firstTriangleList = m;
    mesh.triangleListCount = 1;
    mesh.listChoice = layout.meshes[m].listChoice;
    mesh.hasShapes = layout.meshes[m].hasShapes;
  }
  // Zeroed memory would read as handle 0, so "no graph" has to be written out.
  for (int t = 0; t < layout.textureCount; ++t) base->textures[t].graph = base->textures[t].userOverrideGraph = -1;
  // The parent of each frame is not stored in the base, so MakeModel looks it up here; it works
  // only with bases made by MakeBase.
  layouts_[handle] = layout;
  return handle;
}

ObjectHandle ModelLayerTest::MakeModel(ObjectHandle baseHandle) {
  ModelBaseHandleData* base = Base(baseHandle);
  const ObjectHandle handle = Handle_Create(kHandleType_Model, 0, -1);
  EXPECT_GE(handle, 0);
  ModelHandleData* model = Model(handle);
  const int frames = base->frameCount;
  const int meshes = base->meshCount;
  BlockCarver carver(4096 + 1024 * static_cast<std::size_t>(frames + meshes + base->textureCount));
  model->dataBlock = carver.block();
  model->baseHandle = baseHandle;
  model->base = base;
  ++base->referenceCount;
  ++base->modelCount;
  // Appends the model to the base's doubly linked list. The old last model must be linked before
  // lastModel is overwritten.
  model->previous = base->lastModel;
  if (base->lastModel != nullptr) base->lastModel->next = model;
  base->lastModel = model;
  if (base->firstModel == nullptr) base->firstModel = model;

  // Bit 0 the model, then one bit per frame, then one per mesh.
  model->changeWordBytes = 4;
  model->changeWords = carver.Take<std::uint32_t>(1);
  model->frames = carver.Take<ModelFrame>(frames);
  model->meshes = carver.Take<ModelMesh>(meshes);
  model->triangleLists = carver.Take<ModelTriangleList>(meshes);
  model->textures = carver.Take<ModelTexture>(base->textureCount);
  auto* materials = carver.Take<ModelMaterial>(base->materialCount);
  auto* masks = carver.Take<ModelChangeMask>(frames + meshes);
  model->rigidBodies = carver.Take<ModelRigidBodyRecord>(base->rigidBodyCount);
  model->joints = carver.Take<ModelJointRecord>(base->jointCount);
  model->settings = {1, 0, {}, 1.0f};

  for (int m = 0; m < base->materialCount; ++m) {
    materials[m] = {&base->materials[m], {1, 1, 1, 1}, 0, -1, {0, 0}, 1, 255};
  }
  for (int t = 0; t < base->textureCount; ++t) {
    model->textures[t].base = &base->textures[t];
    model->textures[t].graph = -1;
    model->textures[t].overrideGraph = -1;
  }
  for (int m = 0; m < meshes; ++m) {
    ModelMesh& mesh = model->meshes[m];
    mesh.base = &base->meshes[m];
    mesh.frame = &model->frames[base->meshes[m].frameIndex];
    mesh.material = &materials[base->meshes[m].materialIndex];
    mesh.firstTriangleList = &model->triangleLists[m];
    mesh.own = {1, 0, {}, 1.0f};
    mesh.blendModeOverride = -1;
    mesh.blendParamOverride = -1;
    // With four frames, mesh 2 gets bit 1 + 4 + 2 = 7.
    masks[frames + m] = {1u << (1 + frames + m), nullptr, 0};
    mesh.changeMask = &masks[frames + m];
    mesh.changeWords = model->changeWords;
  }
  for (int f = 0; f < frames; ++f) {
    ModelFrame& frame = model->frames[f];
    frame.model = model;
    frame.base = &base->frames[f];
    frame.own = {1, 0, {}, 1.0f};
    // The matrix is already zero, so setting the diagonal makes it the identity.
    for (int r = 0; r < 3; ++r) frame.world.m[r][r] = 1;
    // A frame without meshes gets null, since its firstMesh index lies past the end of the array.
    frame.firstMesh = base->frames[f].meshCount > 0 ? &model->meshes[base->frames[f].firstMesh] : nullptr;
    frame.changeMask = &masks[f];
    frame.changeWords = model->changeWords;
  }
  // Children in order; a frame's mask covers itself, its meshes and every
  // frame below it (parents come before their children).
  const std::vector<FrameLayout>& layoutFrames = layouts_.at(baseHandle).frames;
  for (int f = 0; f < frames; ++f) {
    masks[f].single = 1u << (1 + f);
    for (int m = 0; m < base->frames[f].meshCount; ++m)
      masks[f].single |= 1u << (1 + frames + base->frames[f].firstMesh + m);
    const int parent = layoutFrames[f].parent;
    if (parent < 0) {
      // Top-level frames are siblings of the first.
      if (f > 0) {
        ModelFrame* last = &model->frames[0];
        while (last->nextSibling != nullptr) last = last->nextSibling;
        last->nextSibling = &model->frames[f];
      }
      continue;
    }
    ModelFrame& frame = model->frames[f];
    frame.parent = &model->frames[parent];
    // Following the link instead of the frame lets one loop serve both an empty and a filled child
    // list, and appending keeps the layout's order.
    ModelFrame** link = &frame.parent->firstChild;
    while (*link != nullptr) link = &(*link)->nextSibling;
    *link = &frame;
  }
  // Runs from the last frame to the first, so a child's mask is complete before it is added to its
  // parent's. For 0 -> 1 -> 2, frame 2 goes into 1 and then both into 0.
  for (int f = frames - 1; f >= 0; --f)
    if (layoutFrames[f].parent >= 0) masks[layoutFrames[f].parent].single |= masks[f].single;
  // Everything starts changed, so the first draw computes every setting.
  model->changeWords[0] = ~0u;
  return handle;
}

}  // namespace model_test
